// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/historical_schema.h"

namespace {

// Builds the CREATE TABLE statements of the database as it stood at a given schema version,
// without running them. tablesAt() goes through the tables in order and uses version comparisons
// to decide which tables exist and which columns they have. common() supplies the columns that
// most tables start with, and table() wraps a finished column list into a statement. For common(),
// version 3 selects a fixed number as the time default, and any other version selects an
// expression that yields the current Unix time in seconds.
QString common(int version)
{
    const QString time = version == 3 ? QStringLiteral("1745331788") : QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)");
    return QStringLiteral("\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"server_id\" INTEGER NULL, \"server_document_id\" TEXT NULL, "
                          "\"created_at_local\" INTEGER NOT NULL DEFAULT (%1), \"updated_at_local\" INTEGER NOT NULL DEFAULT (%1), "
                          "\"created_at_server\" INTEGER NULL, \"updated_at_server\" INTEGER NULL, "
                          "\"is_deleted\" INTEGER NOT NULL DEFAULT (0) CHECK (\"is_deleted\" IN (0, 1)), "
                          "\"to_export\" INTEGER NOT NULL DEFAULT (0) CHECK (\"to_export\" IN (0, 1))")
        .arg(time);
}

// Both markers are filled in a single pass, so percent signs inside the columns, such as the one
// in strftime's format, are not taken for markers.
QString table(const QString &name, const QString &columns)
{
    return QStringLiteral("CREATE TABLE \"%1\" (%2);").arg(name, columns);
}

} // namespace

namespace HistoricalSchema {

// Each table comes after the tables it references, so the list can be run from first to last. The
// version is not checked: 1 and 2 give the same tables, and anything above 16 gives those of 16.
QStringList tablesAt(int version)
{
    // Tables that existed before version 4 carry the version-3 time default.
    const QString old = common(3);
    // Any argument but 3 would give the same text; 7 is the first version with tables that use it.
    const QString now = common(7);
    QStringList s;
    QString entry = old + QStringLiteral(", \"name\" TEXT NOT NULL, \"address\" TEXT NOT NULL");
    if (version >= 4)
        entry += QStringLiteral(", \"configuration\" TEXT NOT NULL DEFAULT ('')");
    if (version >= 6)
        entry += QStringLiteral(", \"firmware_version\" TEXT NOT NULL DEFAULT ('')");
    s << table(QStringLiteral("control_board_entry"), entry);
    s << table(QStringLiteral("control_board_model"),
               old + QStringLiteral(", \"external_code\" TEXT NOT NULL UNIQUE, \"settings\" TEXT NOT NULL, \"name\" TEXT NOT NULL"));
    // Up to version 3 configurations are rows of their own table; from 4 on the text sits in a
    // column of control_board_entry instead. This table has no server or flag columns, so it does
    // not use common().
    if (version < 4)
        s << table(QStringLiteral("control_board_configurations"),
                   QStringLiteral("\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"name\" TEXT NOT NULL, \"configuration\" TEXT NOT NULL, "
                                  "\"created_at_local\" INTEGER NOT NULL DEFAULT (1745331788), \"updated_at_local\" INTEGER NOT NULL DEFAULT (1745331788)"));
    QString user = old + QStringLiteral(", \"username\" TEXT NOT NULL, \"active\" INTEGER NOT NULL DEFAULT (0) CHECK (\"active\" IN (0, 1)), "
                                        "\"firstname\" TEXT NOT NULL, \"lastname\" TEXT NOT NULL, \"email\" TEXT NOT NULL UNIQUE, \"role\" TEXT NOT NULL");
    if (version >= 5)
        user += QStringLiteral(", \"has_cloud\" INTEGER NOT NULL DEFAULT (0) CHECK (\"has_cloud\" IN (0, 1))");
    s << table(QStringLiteral("user"), user);
    s << table(QStringLiteral("control_board_entry_user_relation"),
               QStringLiteral("\"control_board_entry\" INTEGER NOT NULL REFERENCES control_board_entry (id), \"user\" INTEGER NOT NULL "
                              "REFERENCES user (id), PRIMARY KEY(control_board_entry, user)"));
    s << table(QStringLiteral("control_board_entry_model_relation"),
               QStringLiteral("\"control_board_entry\" INTEGER NOT NULL REFERENCES control_board_entry (id), \"control_board_model\" "
                              "INTEGER NOT NULL REFERENCES control_board_model (id), PRIMARY KEY(control_board_entry, control_board_model)"));
    s << table(QStringLiteral("sync_status"),
               QStringLiteral("\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"entity\" TEXT NOT NULL UNIQUE, "
                              "\"last_sync_server\" INTEGER NULL, \"last_sync_local\" INTEGER NULL"));
    // The gateway's reference changes its target, not just its name: version 15 points to an
    // entry, version 16 to a model. Both may be null.
    if (version >= 3)
        s << table(QStringLiteral("gateways"), old + QStringLiteral(", \"gateway_id\" TEXT NOT NULL UNIQUE, ")
                                                   + (version >= 16 ? QStringLiteral("\"control_board_model\" INTEGER NULL REFERENCES control_board_model (id)")
                                                                    : QStringLiteral("\"control_board_entry\" INTEGER NULL REFERENCES control_board_entry (id)")));
    if (version >= 7) {
        s << table(QStringLiteral("memory_type"), now + QStringLiteral(", \"size\" INTEGER NOT NULL, \"type\" TEXT NOT NULL"));
        QString memory = now + QStringLiteral(", \"name\" TEXT NOT NULL");
        // The address changes both place and nullability: up to version 10 it is required and
        // precedes memory_type, from 11 on it is optional and follows user. Code that reads or
        // inserts by column position sees the difference.
        if (version <= 10)
            memory += QStringLiteral(", \"address\" TEXT NOT NULL");
        memory += QStringLiteral(", \"memory_type\" INTEGER NOT NULL REFERENCES memory_type (id), \"user\" INTEGER NOT NULL REFERENCES user (id)");
        if (version >= 11)
            memory += QStringLiteral(", \"address\" TEXT NULL");
        if (version >= 13)
            memory += QStringLiteral(", \"is_blocked\" INTEGER NOT NULL DEFAULT (0) CHECK (\"is_blocked\" IN (0, 1))");
        s << table(QStringLiteral("memory"), memory);
        // Lasts from version 7 to 13, as long as remote has a column that references it.
        if (version <= 13)
            s << table(QStringLiteral("remote_group"), now + QStringLiteral(", \"name\" TEXT NOT NULL"));
        QString remote = now + QStringLiteral(", \"name\" TEXT NOT NULL, \"code\" TEXT NOT NULL");
        // The columns after code depend on the version. Version 7 has type, memory, remote_group;
        // version 8 adds a required counter at the end; versions 9 to 13 drop memory. From 14 on
        // only counter, now nullable, and type remain, in that order.
        if (version >= 14) {
            remote += QStringLiteral(", \"counter\" TEXT NULL, \"type\" TEXT NOT NULL");
        } else {
            remote += QStringLiteral(", \"type\" TEXT NOT NULL");
            if (version <= 8)
                remote += QStringLiteral(", \"memory\" INTEGER NOT NULL REFERENCES memory (id)");
            remote += QStringLiteral(", \"remote_group\" INTEGER NULL REFERENCES remote_group (id)");
            if (version >= 8)
                remote += QStringLiteral(", \"counter\" TEXT NOT NULL");
        }
        s << table(QStringLiteral("remote"), remote);
        QString button = now + QStringLiteral(", \"order\" INTEGER NOT NULL, \"channel\" INTEGER NOT NULL");
        // A button belongs to a remote alone in versions 7 to 9, and to both a remote and a memory
        // in 10 and 11. From 12 on either reference may be null, so a button can have just one of
        // them, or neither.
        if (version <= 11) {
            button += QStringLiteral(", \"remote\" INTEGER NOT NULL REFERENCES remote (id)");
            if (version >= 10)
                button += QStringLiteral(", \"memory\" INTEGER NOT NULL REFERENCES memory (id)");
        } else {
            button += QStringLiteral(", \"remote\" INTEGER NULL REFERENCES remote (id), \"memory\" INTEGER NULL REFERENCES memory (id)");
        }
        s << table(QStringLiteral("remote_button"), button);
    }
    // Takes over from the memory column that remote has up to version 8: a remote can now be
    // linked to several memories, and the paired key allows each link once.
    if (version >= 9)
        s << table(QStringLiteral("memory_remote_relation"),
                   QStringLiteral("\"memory\" INTEGER NOT NULL REFERENCES memory (id), \"remote\" INTEGER NOT NULL REFERENCES remote (id), "
                                  "PRIMARY KEY(memory, remote)"));
    if (version >= 15)
        s << table(QStringLiteral("file"), now + QStringLiteral(", \"path\" TEXT NOT NULL, \"scope\" TEXT NOT NULL"));
    return s;
}

} // namespace HistoricalSchema
