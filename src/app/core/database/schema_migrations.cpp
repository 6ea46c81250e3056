// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/schema_migrations.h"

#include "core/database/database_worker.h"
#include "core/utils/logging.h"

#include <sqlite3.h>

#include <stdexcept>

namespace {

// Column definitions as the historical table definitions wrote them: every
// default in parentheses, table constraints verbatim.
const QString kNow = QStringLiteral("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)");
// Stands in for kNow in the gateways table of step 2, so a row inserted there without times gets
// this constant instead of the moment of the insert.
const QString kFixedVersion3Time = QStringLiteral("1745331788");

// Both places of %1 take the name: "is_blocked" gives "is_blocked" INTEGER NOT NULL DEFAULT (0)
// CHECK ("is_blocked" IN (0, 1)). The default lets the same definition serve ADD COLUMN on a table
// that has rows, which then all read 0.
QString boolColumn(const QString &name)
{
    return QStringLiteral("\"%1\" INTEGER NOT NULL DEFAULT (0) CHECK (\"%1\" IN (0, 1))").arg(name);
}

// Ends without a comma, so whatever a caller appends must begin with ", ". `timeDefault` is SQL
// text, not a value, and fills the default of both local times.
QString commonColumns(const QString &timeDefault)
{
    return QStringLiteral("\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"server_id\" INTEGER NULL, "
                          "\"server_document_id\" TEXT NULL, \"created_at_local\" INTEGER NOT NULL DEFAULT (%1), "
                          "\"updated_at_local\" INTEGER NOT NULL DEFAULT (%1), \"created_at_server\" INTEGER NULL, "
                          "\"updated_at_server\" INTEGER NULL, ")
               .arg(timeDefault)
        + boolColumn(QStringLiteral("is_deleted")) + QStringLiteral(", ") + boolColumn(QStringLiteral("to_export"));
}

// A table of that name that exists already is kept as it is, with no comparison of its columns.
QString createTable(const QString &table, const QString &columns)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2);").arg(table, columns);
}

// SQLite puts the new column last and fills existing rows from its default, so the default has to
// be a constant: kNow would be refused on a table with rows.
QString addColumn(const QString &table, const QString &definition)
{
    return QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2;").arg(table, definition);
}

// SQLite refuses this for a column that is a primary key, UNIQUE or indexed; the columns dropped
// below carry at most NOT NULL and their own REFERENCES.
QString dropColumn(const QString &table, const QString &column)
{
    return QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(table, column);
}

QString dropTable(const QString &table)
{
    return QStringLiteral("DROP TABLE IF EXISTS \"%1\";").arg(table);
}

} // namespace

namespace SchemaMigrations {

// Only builds text; step() runs the list in order. Each case relies on the tables as the earlier
// cases left them: 8 drops the "memory" column that 6 gave to remote, and 15 drops the
// "control_board_entry" column that 2 gave to gateways. A change to one case therefore reaches the
// later ones.
QStringList stepStatements(int version)
{
    const QString common = commonColumns(kNow);
    switch (version) {
    case 2:
        return {createTable(QStringLiteral("gateways"),
                            commonColumns(kFixedVersion3Time)
                                + QStringLiteral(", \"gateway_id\" TEXT NOT NULL UNIQUE, \"control_board_entry\" "
                                                 "INTEGER NULL REFERENCES control_board_entry (id)"))};
    case 3:
        // The default is what lets a NOT NULL column join the rows already in control_board_entry.
        return {addColumn(QStringLiteral("control_board_entry"), QStringLiteral("\"configuration\" TEXT NOT NULL DEFAULT ('')")),
                dropTable(QStringLiteral("control_board_configurations"))};
    case 4:
        // Written through the current user table's names.
        return {addColumn(QStringLiteral("user"), boolColumn(QStringLiteral("has_cloud"))),
                QStringLiteral("UPDATE \"user\" SET \"has_cloud\" = 0")};
    case 5:
        return {addColumn(QStringLiteral("control_board_entry"),
                          QStringLiteral("\"firmware_version\" TEXT NOT NULL DEFAULT ('')"))};
    case 6:
        // Referenced tables come before those that refer to them: memory_type, memory,
        // remote_group, remote, remote_button.
        return {
            createTable(QStringLiteral("memory_type"), common + QStringLiteral(", \"size\" INTEGER NOT NULL, \"type\" TEXT NOT NULL")),
            createTable(QStringLiteral("memory"),
                        common
                            + QStringLiteral(", \"name\" TEXT NOT NULL, \"address\" TEXT NOT NULL, \"memory_type\" INTEGER NOT "
                                             "NULL REFERENCES memory_type (id), \"user\" INTEGER NOT NULL REFERENCES user (id)")),
            createTable(QStringLiteral("remote_group"), common + QStringLiteral(", \"name\" TEXT NOT NULL")),
            createTable(QStringLiteral("remote"),
                        common
                            + QStringLiteral(", \"name\" TEXT NOT NULL, \"code\" TEXT NOT NULL, \"type\" TEXT NOT NULL, "
                                             "\"memory\" INTEGER NOT NULL REFERENCES memory (id), \"remote_group\" INTEGER "
                                             "NULL REFERENCES remote_group (id)")),
            createTable(QStringLiteral("remote_button"),
                        common
                            + QStringLiteral(", \"order\" INTEGER NOT NULL, \"channel\" INTEGER NOT NULL, \"remote\" INTEGER "
                                             "NOT NULL REFERENCES remote (id)")),
        };
    case 7:
        // Nullable: a NOT NULL column without default cannot join a table with rows.
        return {addColumn(QStringLiteral("remote"), QStringLiteral("\"counter\" TEXT NULL"))};
    case 8:
        // A remote can now belong to several memories. The pair is the primary key, so the same
        // link cannot be stored twice.
        return {createTable(QStringLiteral("memory_remote_relation"),
                            QStringLiteral("\"memory\" INTEGER NOT NULL REFERENCES memory (id), \"remote\" INTEGER NOT "
                                           "NULL REFERENCES remote (id), PRIMARY KEY(memory, remote)")),
                dropColumn(QStringLiteral("remote"), QStringLiteral("memory"))};
    case 9:
        return {addColumn(QStringLiteral("remote_button"), QStringLiteral("\"memory\" INTEGER NULL REFERENCES memory (id)"))};
    case 10:
        // ALTER TABLE cannot lift a NOT NULL, so the column is dropped and added again as
        // nullable. The drop must come first because the name is the same, and existing rows come
        // out with a NULL address.
        return {dropColumn(QStringLiteral("memory"), QStringLiteral("address")),
                addColumn(QStringLiteral("memory"), QStringLiteral("\"address\" TEXT NULL"))};
    case 11:
        // The same exchange makes "remote" nullable. Both links are NULL in every existing button
        // afterwards.
        return {dropColumn(QStringLiteral("remote_button"), QStringLiteral("remote")),
                dropColumn(QStringLiteral("remote_button"), QStringLiteral("memory")),
                addColumn(QStringLiteral("remote_button"), QStringLiteral("\"remote\" INTEGER NULL REFERENCES remote (id)")),
                addColumn(QStringLiteral("remote_button"), QStringLiteral("\"memory\" INTEGER NULL REFERENCES memory (id)"))};
    case 12:
        return {addColumn(QStringLiteral("memory"), boolColumn(QStringLiteral("is_blocked")))};
    // Every row of memory_remote_relation needs a remote, so all of them go; buttons with a NULL
    // remote stay. The new remote table has no "remote_group" column, as that table is dropped
    // too.
    case 13:
        // The re-created remote table hands out ids from 1 again: links and
        // buttons of the dropped remotes would attach to the new ones.
        return {QStringLiteral("DELETE FROM \"memory_remote_relation\""),
                QStringLiteral("DELETE FROM \"remote_button\" WHERE \"remote\" IS NOT NULL"),
                dropTable(QStringLiteral("remote_group")),
                dropTable(QStringLiteral("remote")),
                createTable(QStringLiteral("remote"),
                            common
                                + QStringLiteral(", \"name\" TEXT NOT NULL, \"code\" TEXT NOT NULL, \"counter\" TEXT NULL, "
                                                 "\"type\" TEXT NOT NULL"))};
    case 14:
        return {createTable(QStringLiteral("file"), common + QStringLiteral(", \"path\" TEXT NOT NULL, \"scope\" TEXT NOT NULL"))};
    case 15:
        return {dropColumn(QStringLiteral("gateways"), QStringLiteral("control_board_entry")),
                addColumn(QStringLiteral("gateways"),
                          QStringLiteral("\"control_board_model\" INTEGER NULL REFERENCES control_board_model (id)"))};
    // Reached for 1 and below and for 16 and above, so 16 is the highest version upgrade() can
    // arrive at.
    default:
        throw std::invalid_argument("Unknown migration from " + std::to_string(version));
    }
}

int step(sqlite3 *db, int version)
{
    // Built before BEGIN, so an unknown version throws with no transaction open.
    const QStringList statements = stepStatements(version);
    // Outside the try: if BEGIN itself fails, for instance because a transaction is already open,
    // the ROLLBACK below must not undo work that is not this step's.
    DatabaseWorker::run(db, QStringLiteral("BEGIN"));
    try {
        for (const QString &statement : statements)
            DatabaseWorker::run(db, statement);
        // SQLite keeps user_version in the database file, so it commits or rolls back with the
        // statements. Written after the COMMIT, a stop in between would make the next start repeat
        // the step and fail on a column that already exists.
        DatabaseWorker::setUserVersion(db, version + 1);
        // Inside the try because a COMMIT that fails can leave the transaction open, and the
        // ROLLBACK then ends it.
        DatabaseWorker::run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // Called directly with its result ignored: after some errors SQLite has already rolled
        // back by itself, and the failure of this second ROLLBACK must not replace the exception
        // being passed on.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    qCInfo(lcDb) << "Database upgraded from version" << version << "to" << version + 1;
    return version + 1;
}

// Each step commits on its own. From 14 to 16 it runs steps 14 and 15; if 15 throws, the file
// stays at 15 and a later call can go on from there. With `fromVersion` at or above `target`
// nothing runs.
void upgrade(sqlite3 *db, int fromVersion, int target)
{
    int version = fromVersion;
    while (version < target)
        version = step(db, version);
}

} // namespace SchemaMigrations
