// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/damaged_database.h"

#include "core/database/app_database.h"
#include "support/historical_schema.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sqlite3.h>

namespace {

// A statement on the open file.
struct FileStatement {
    // Borrowed from fillDatabaseFile(), which closes it as soon as the fill function returns, so a
    // FileStatement must not be kept.
    sqlite3 *db;
    SqlResult operator()(const QString &sql, const std::vector<SqlValue> &params = {}) const
    {
        // A failing statement throws, which ends the whole fill function; fillDatabaseFile() turns
        // that into false.
        return DatabaseWorker::run(db, sql, params);
    }
};

// Opens the file (made when `create`), runs `fill` on it and closes it:
// false when it cannot be opened or a statement fails.
bool fillDatabaseFile(const QString &path, bool create, const std::function<void(const FileStatement &)> &fill)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // as well; closing null does nothing.
        sqlite3_close_v2(db);
        return false;
    }
    bool written = true;
    try {
        fill(FileStatement{db});
    } catch (const std::exception &) {
        // When a statement throws between BEGIN and COMMIT, the close below rolls the open
        // transaction back, so the file does not keep half of the rows.
        written = false;
    }
    sqlite3_close_v2(db);
    return written;
}

} // namespace

namespace DamagedDatabase {

/// Writes bytes that are no page over the start of page `page` of the file
/// at `path`, as a disk would while a program has it open (its change
/// counter moves, so the program reads the page again).
bool damagePage(const QString &path, qint64 page);

bool write(const QString &path)
{
    // Damages only a file that was written completely; false from either step means the file is
    // not the one the test wants.
    return writeWhole(path) && damage(path);
}

bool writeWhole(const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    {
        // The tables as the program makes them.
        AppDatabase database(path);
        // Waits for a trivial query, so the database has been opened and its tables exist. The
        // block then ends the AppDatabase before the file is opened a second time.
        TestEnv::run(database.execute(QStringLiteral("SELECT 1")));
    }
    return fillDatabaseFile(path, false, [](const FileStatement &run) {
        // One transaction for all rows: they appear together or not at all, and SQLite need not
        // sync after each insert.
        run(QStringLiteral("BEGIN"));
        run(QStringLiteral("INSERT INTO user (id, server_document_id, username, firstname, lastname, email, role) "
                           "VALUES (1, 'u1', 'ann@example.com', 'Ann', 'Lee', 'ann@example.com', 'technician')"));
        run(QStringLiteral("INSERT INTO control_board_model (id, external_code, settings, name) VALUES (1, 'M1', '{}', 'Gate')"));
        run(QStringLiteral("INSERT INTO memory_type (id, size, type) VALUES (1, 30, 'std')"));
        run(QStringLiteral("INSERT INTO memory (id, name, memory_type, user, to_export) VALUES (1, 'Garage', 1, 1, 1), "
                           "(2, 'Uploaded', 1, 1, 0)"));
        run(QStringLiteral("INSERT INTO remote (id, name, code, type) VALUES (1, 'R1', '11', 'physical'), (2, 'R2', '22', 'physical')"));
        run(QStringLiteral("INSERT INTO remote_button (id, \"order\", channel, remote, memory) VALUES (1, 1, 1, 1, 1), (2, 1, 1, 2, 2)"));
        run(QStringLiteral("INSERT INTO memory_remote_relation (memory, remote) VALUES (1, 1), (2, 2)"));
        // The 900 characters make a row take over 900 bytes, so about four fit on a 4096-byte page
        // and 60 rows spread over some 15 leaf pages, more than the ten damage() asks for.
        for (qint64 id = 1; id <= 60; ++id) {
            // Entries 2 and 59 are the ones marked for export. They sit near the two ends of the
            // table, away from the middle leaf that damage() picks.
            run(QStringLiteral("INSERT INTO control_board_entry (id, name, address, configuration, to_export) "
                               "VALUES (?, ?, 'Street', ?, ?)"),
                {id, QStringLiteral("Entry %1").arg(id), QString(900, QLatin1Char('x')), qint64(id == 2 || id == 59)});
            run(QStringLiteral("INSERT INTO control_board_entry_user_relation VALUES (?, 1)"), {id});
            run(QStringLiteral("INSERT INTO control_board_entry_model_relation VALUES (?, 1)"), {id});
        }
        run(QStringLiteral("COMMIT"));
    });
}

bool writeAtVersion(const QString &path, int version, const QString &damagedTable)
{
    // Creates the file if needed, as no AppDatabase is involved: the tables come from the
    // historical statements for this version.
    return fillDatabaseFile(path, true, [version](const FileStatement &run) {
        run(QStringLiteral("BEGIN"));
        for (const QString &statement : HistoricalSchema::tablesAt(version))
            run(statement);
        run(QStringLiteral("INSERT INTO user (id, server_document_id, username, firstname, lastname, email, role) "
                           "VALUES (1, 'u1', 'ann@example.com', 'Ann', 'Lee', 'ann@example.com', 'technician')"));
        run(QStringLiteral("INSERT INTO control_board_model (id, external_code, settings, name) VALUES (1, 'M1', '{}', 'Gate')"));
        for (qint64 id = 1; id <= 60; ++id) {
            // Used for the entry and for the gateway of the same id, so both tables have their
            // marked rows at 2 and 59.
            const qint64 unsent = id == 2 || id == 59;
            // Here the long text is in the address, which gives this table its many leaf pages.
            run(QStringLiteral("INSERT INTO control_board_entry (id, name, address, to_export) VALUES (?, ?, ?, ?)"),
                {id, QStringLiteral("Entry %1").arg(id), QString(900, QLatin1Char('x')), unsent});
            run(QStringLiteral("INSERT INTO control_board_entry_user_relation VALUES (?, 1)"), {id});
            run(QStringLiteral("INSERT INTO control_board_entry_model_relation VALUES (?, 1)"), {id});
            // Gateways are filled only from version 3 on. Their long ids spread them over many
            // pages too, so this table can also be the damaged one.
            if (version >= 3)
                run(QStringLiteral("INSERT INTO gateways (id, gateway_id, to_export) VALUES (?, ?, ?)"),
                    {id, QStringLiteral("GW%1-").arg(id) + QString(900, QLatin1Char('g')), unsent});
        }
        run(QStringLiteral("COMMIT"));
        // Set after the commit but still inside the fill function, so a failure here also makes
        // the result false and no page is damaged.
        DatabaseWorker::setUserVersion(run.db, version);
    }) && damage(path, damagedTable);
}

// Picks the page through SQLite's dbstat table on a read-only connection and closes that before
// the bytes are changed. Page numbers start at 1, so 0 stands for "none found": the file did not
// open, the query failed or the table is too small.
bool damage(const QString &path, const QString &table)
{
    sqlite3 *db = nullptr;
    qint64 damaged = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        try {
            // Only leaf pages are asked for, since they hold the rows; damage to an inner page
            // would cut off every leaf below it.
            const SqlResult leaves = DatabaseWorker::run(
                db, QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno"), {table});
            // Takes the middle leaf, so rows before and after it stay readable: with 15 leaves
            // that is index 7, the eighth. Fewer than ten leaves count as a failure.
            if (leaves.size() >= 10)
                damaged = std::get<qint64>(leaves.rows[leaves.size() / 2][0]);
        } catch (const std::exception &) {
        }
    }
    sqlite3_close_v2(db);
    return damaged != 0 && damagePage(path, damaged);
}

bool damagePage(const QString &path, qint64 page)
{
    // Page 3 starts at (3 - 1) * 4096 = 8192, so the file must use 4096-byte pages. The 64 bytes
    // cover the page's b-tree header and the start of its cell pointers, and 0xa5 is no valid
    // b-tree page type. For page 1 they would hit the file header instead.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * 4096) || file.write(QByteArray(64, char(0xa5))) != 64)
        return false;
    // The header's change counter (big-endian, at byte 24), one up.
    QByteArray counter(4, '\0');
    if (!file.seek(24) || file.read(counter.data(), 4) != 4)
        return false;
    // Each byte goes through quint8 first, because a signed char of 0x80 or more would otherwise
    // set the higher bits too. The bytes 00 00 00 ff give 255, and one up is 256.
    const quint32 next = ((quint32(quint8(counter[0])) << 24) | (quint32(quint8(counter[1])) << 16)
                          | (quint32(quint8(counter[2])) << 8) | quint32(quint8(counter[3]))) + 1;
    // Splits the number again with the highest byte first, by shifts of 24, 16, 8 and 0: 256
    // becomes 00 00 01 00.
    for (int i = 0; i < 4; ++i)
        counter[i] = char((next >> (24 - 8 * i)) & 0xff);
    return file.seek(24) && file.write(counter) == 4;
}

bool writeTwoTechnicians(const QString &path, int demoEntries, int marcoEntries, bool marcoUnsent,
                         const QString &damagedTable)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    {
        AppDatabase database(path);
        // As in writeWhole(), the query makes sure the tables exist, and the connection is gone
        // before the rows are written.
        TestEnv::run(database.execute(QStringLiteral("SELECT 1")));
    }
    const bool written = fillDatabaseFile(path, false, [&](const FileStatement &run) {
        run(QStringLiteral("BEGIN"));
        // With no entries for marco he is left out altogether: no user, no memory, and demo gets
        // id 1. Otherwise marco is user 1 and demo user 2.
        const bool marco = marcoEntries > 0;
        const qint64 demoId = marco ? 2 : 1;
        std::vector<std::pair<qint64, QString>> users{{demoId, QStringLiteral("demo")}};
        if (marco)
            users.emplace_back(1, QStringLiteral("marco"));
        for (const auto &[id, name] : users) {
            const QString email = name + QStringLiteral("@orvapp.test");
            run(QStringLiteral("INSERT INTO user (id, server_id, server_document_id, username, firstname, lastname, email, role, "
                               "has_cloud) VALUES (?, ?, ?, ?, ?, 'Rossi', ?, 'technician', 1)"),
                {id, id, QStringLiteral("u-") + name, email, name, email});
        }
        run(QStringLiteral("INSERT INTO control_board_model (id, server_document_id, external_code, settings, name) "
                           "VALUES (1, 'mdl-7', '12.2', '{}', 'Duo')"));
        run(QStringLiteral("INSERT INTO memory_type (id, server_document_id, size, type) VALUES (1, 'mt-30', 30, 'std')"));
        run(QStringLiteral("INSERT INTO memory (id, name, memory_type, user, to_export) VALUES (1, 'Garage', 1, ?, 1)"), {demoId});
        if (marco)
            run(QStringLiteral("INSERT INTO memory (id, server_id, server_document_id, name, memory_type, user, to_export) "
                               "VALUES (2, 2, 'm-marco', 'Shop', 1, 1, 0)"));
        run(QStringLiteral("INSERT INTO remote (id, name, code, type) VALUES (1, 'R1', '11', 'physical')"));
        run(QStringLiteral("INSERT INTO remote_button (id, \"order\", channel, remote, memory) VALUES (1, 1, 1, 1, 1)"));
        run(QStringLiteral("INSERT INTO memory_remote_relation (memory, remote) VALUES (1, 1)"));
        // Demo's entries take the first ids and marco's follow: with 3 and 2, ids 1 to 3 are
        // demo's and 4 and 5 marco's.
        for (qint64 id = 1; id <= demoEntries + marcoEntries; ++id) {
            const bool demo = id <= demoEntries;
            // Demo's entries are unsent in every case; the flag decides only about marco's. An
            // unsent entry gets the empty SqlValue for both server columns and is marked for
            // export, a sent one gets its own id and, for id 4, "e-marco-4".
            const bool unsent = demo || marcoUnsent;
            // The 900 spaces follow the JSON text, where whitespace is allowed, so the
            // configuration still parses while the row stays large.
            run(QStringLiteral("INSERT INTO control_board_entry (id, server_id, server_document_id, name, address, "
                               "configuration, firmware_version, to_export) VALUES (?, ?, ?, ?, 'Street', ?, '1.4.0', ?)"),
                {id, unsent ? SqlValue{} : SqlValue{id}, unsent ? SqlValue{} : SqlValue{QStringLiteral("e-marco-%1").arg(id)},
                 QStringLiteral("Entry %1").arg(id),
                 QStringLiteral(R"({"parameters":["0a"],"parametersM2":null})") + QString(900, QLatin1Char(' ')), qint64(unsent)});
            run(QStringLiteral("INSERT INTO control_board_entry_user_relation VALUES (?, ?)"), {id, demo ? demoId : qint64(1)});
            run(QStringLiteral("INSERT INTO control_board_entry_model_relation VALUES (?, 1)"), {id});
        }
        run(QStringLiteral("COMMIT"));
    });
    if (!written)
        return false;
    // With about four entries on a page, damage() finds its ten leaves in the entry table only
    // from around forty entries in all; with fewer the result is false.
    if (damagedTable != QLatin1String("user"))
        return damage(path, damagedTable);
    // The users' only page: its first bytes are no page.
    qint64 page = 0;
    // With two users at most the table is far below the ten leaves damage() needs, so its root
    // page is looked up instead. A missing row throws inside the fill function and leaves the page
    // at 0.
    fillDatabaseFile(path, false, [&page](const FileStatement &run) {
        page = std::get<qint64>(run(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'user'")).rows.at(0).at(0));
    });
    // Refuses 0, which means not found, and 1, which holds the file header.
    return page > 1 && damagePage(path, page);
}

} // namespace DamagedDatabase
