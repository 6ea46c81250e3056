// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/damaged_file_rescue.h"

#include "core/utils/logging.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace {

/// One table's rows as read: row id, then the values in column order.
struct ReadRows {
    std::vector<std::pair<qint64, std::vector<SqlValue>>> rows;
    bool whole = true;
    bool any = false; ///< at least one read of it succeeded
};

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

/// Reads the rows of `table` whose row id lies strictly between `low` and
/// `high`, from the low end up (or from the high end down), until the end or
/// the first row that cannot be read; gives the row id it stopped at and
/// whether it reached the end. Reads in chunks, then one row at a time near
/// a damaged page so that no readable row before it is lost.
bool readRun(sqlite3 *source, const RescueTable &table, bool upward, qint64 low, qint64 high, ReadRows &out,
             qint64 &stoppedAt)
{
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM \"%2\" WHERE rowid > ? AND rowid < ? ORDER BY rowid %3 LIMIT ?")
                            .arg(quotedList(table.columns), table.name,
                                 upward ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    qint64 limit = 256;
    stoppedAt = upward ? low : high;
    for (;;) {
        SqlResult chunk;
        try {
            chunk = upward ? DatabaseWorker::run(source, sql, {stoppedAt, high, limit})
                           : DatabaseWorker::run(source, sql, {low, stoppedAt, limit});
        } catch (const std::exception &) {
            if (limit == 1)
                return false;
            limit = 1;
            continue;
        }
        out.any = true;
        if (chunk.empty())
            return true;
        for (std::vector<SqlValue> &row : chunk.rows) {
            const auto *rowid = std::get_if<qint64>(&row.front());
            if (!rowid)
                return false;
            stoppedAt = *rowid;
            row.erase(row.begin());
            out.rows.emplace_back(stoppedAt, std::move(row));
        }
    }
}

/// Every row of `table` that can be read: from the start up to the first
/// damaged page, then from the end down to the last one.
ReadRows readTable(sqlite3 *source, const RescueTable &table)
{
    ReadRows out;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    qint64 reached = lowest;
    if (readRun(source, table, true, lowest, highest, out, reached))
        return out;
    out.whole = false;
    qint64 unused = highest;
    readRun(source, table, false, reached, highest, out, unused);
    return out;
}

qint64 integerOr(const SqlValue &value, qint64 fallback)
{
    const auto *n = std::get_if<qint64>(&value);
    return n ? *n : fallback;
}

struct CloseConnection {
    sqlite3 *db;
    ~CloseConnection() { sqlite3_close_v2(db); }
};

/// How much of the damaged file's tables could be read.
struct Salvaged {
    bool anything = false; ///< some table of it could be read at all
    bool whole = true;     ///< every table of it was read to its end
};

/// Copies every readable row of every table of `source` (a file of schema
/// `version`) into `copy`, a new database, under the tables' own definitions
/// and row ids, then brings `copy` to the current schema with `upgrade`
/// (nothing when `version` is the current one). Throws when the copy cannot
/// be made or upgraded.
Salvaged salvage(sqlite3 *source, sqlite3 *copy, int version, int schemaVersion,
                 const std::function<void(sqlite3 *, int)> &upgrade)
{
    Salvaged out;
    // The schema page is readable (the file would not have opened otherwise).
    const SqlResult schema = DatabaseWorker::run(
        source, QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    DatabaseWorker::run(copy, QStringLiteral("BEGIN"));
    for (const std::vector<SqlValue> &row : schema.rows) {
        const auto *name = std::get_if<QString>(&row.at(0));
        const auto *definition = std::get_if<QString>(&row.at(1));
        if (!name || !definition)
            continue;
        RescueTable table{*name, {}, -1, {}};
        try {
            DatabaseWorker::run(copy, *definition);
            const SqlResult columns = DatabaseWorker::run(copy, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {*name});
            for (const std::vector<SqlValue> &column : columns.rows)
                table.columns << SqlCodec::decode<QString>(column.at(0), QStringLiteral("column"));
        } catch (const std::exception &) {
            out.whole = false;
            continue;
        }
        const ReadRows rows = readTable(source, table);
        out.anything = out.anything || rows.any;
        out.whole = out.whole && rows.whole && rows.any;
        QStringList marks{QStringLiteral("?")};
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT OR IGNORE INTO \"%1\" (rowid, %2) VALUES (%3)")
                                   .arg(table.name, quotedList(table.columns), marks.join(QStringLiteral(", ")));
        for (const auto &[rowid, values] : rows.rows) {
            std::vector<SqlValue> params{rowid};
            params.insert(params.end(), values.begin(), values.end());
            try {
                DatabaseWorker::run(copy, insert, params);
            } catch (const std::exception &) {
                out.whole = false; // a value its own table refuses
            }
        }
    }
    DatabaseWorker::run(copy, QStringLiteral("COMMIT"));
    DatabaseWorker::setUserVersion(copy, version);
    if (version != schemaVersion)
        upgrade(copy, version);
    return out;
}

} // namespace

namespace DamagedFileRescue {

DamagedFileReport carry(const QString &keptAt, sqlite3 *target, const std::vector<RescueTable> &tables,
                        int schemaVersion, const std::function<void(sqlite3 *, int fromVersion)> &upgrade)
{
    DamagedFileReport report;
    report.keptAt = keptAt;

    // Opened as it lies: no journal is applied to it and nothing is written.
    sqlite3 *source = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(keptAt).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    const int opened = sqlite3_open_v2(uri.constData(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const CloseConnection closeSource{source};
    if (opened != SQLITE_OK)
        return report;
    int version = 0;
    try {
        version = DatabaseWorker::userVersion(source);
    } catch (const std::exception &) {
        return report;
    }
    // A version the upgrade does not know (newer, or none at all).
    if (version <= 0 || version > schemaVersion || (version < schemaVersion && !upgrade))
        return report;

    // What can be read, copied into a private temporary database and
    // brought to the current schema there: rows of an older version are
    // read through that version's own columns, and the upgrade never
    // meets a damaged page.
    sqlite3 *copy = nullptr;
    const int made = sqlite3_open_v2("", &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const CloseConnection closeCopy{copy};
    if (made != SQLITE_OK)
        return report;
    Salvaged salvaged;
    try {
        salvaged = salvage(source, copy, version, schemaVersion, upgrade);
    } catch (const std::exception &e) {
        qCWarning(lcDb).noquote() << QStringLiteral("The rows of the damaged file (version %1) could not be brought to "
                                                    "the current schema: %2")
                                         .arg(version)
                                         .arg(QString::fromUtf8(e.what()));
        return report;
    }
    if (!salvaged.anything)
        return report;
    report.read = salvaged.whole ? DamagedFileReport::Read::Whole : DamagedFileReport::Read::Partly;

    QHash<QString, ReadRows> read;
    for (const RescueTable &table : tables)
        read.insert(table.name, readTable(copy, table));

    // Which rows go: marked ones and the rows that belong to them ("owned"),
    // then whatever a carried row refers to.
    QHash<QString, QSet<qint64>> owned;
    QHash<QString, QSet<qint64>> carried;
    QHash<QString, QSet<qint64>> present;
    for (const RescueTable &table : tables) {
        for (const auto &[rowid, values] : read[table.name].rows) {
            present[table.name].insert(rowid);
            if (table.exportMark >= 0 && integerOr(values.at(std::size_t(table.exportMark)), 0) == 1) {
                owned[table.name].insert(rowid);
                carried[table.name].insert(rowid);
            }
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (const RescueTable &table : tables) {
            if (table.references.empty())
                continue;
            for (const auto &[rowid, values] : read[table.name].rows) {
                const bool isOwned = owned[table.name].contains(rowid);
                for (const auto &[column, other] : table.references) {
                    const qint64 id = integerOr(values.at(std::size_t(column)), 0);
                    if (!isOwned && owned[other].contains(id)) {
                        owned[table.name].insert(rowid);
                        carried[table.name].insert(rowid);
                        changed = true;
                        break;
                    }
                }
                if (!carried[table.name].contains(rowid))
                    continue;
                for (const auto &[column, other] : table.references) {
                    const qint64 id = integerOr(values.at(std::size_t(column)), 0);
                    if (present[other].contains(id) && !carried[other].contains(id)) {
                        carried[other].insert(id);
                        changed = true;
                    }
                }
            }
        }
    }

    // Every readable user, so that the rows that refer to one stay its own
    // whatever accounts sign in later.
    QSet<QString> ownerTables;
    for (const RescueTable &table : tables) {
        if (!table.owners)
            continue;
        ownerTables.insert(table.name);
        carried[table.name].unite(present[table.name]);
    }

    // A carried row that refers to a user whose row could not be read is
    // held apart: its reference becomes the old id negated, which no account
    // ever gets, rather than an id that the next users pulled may take.
    // What belongs to such a row is held with it: the entry of a held user
    // link, the buttons of a held memory.
    QHash<QString, QSet<qint64>> held;
    QSet<qint64> heldOwners;
    const auto isHeldReference = [&](const QString &other, const SqlValue &value) {
        const auto *id = std::get_if<qint64>(&value);
        return ownerTables.contains(other) && id && (*id < 0 || !present[other].contains(*id));
    };
    for (const RescueTable &table : tables) {
        for (const auto &[rowid, values] : read[table.name].rows) {
            if (!carried[table.name].contains(rowid))
                continue;
            bool heldRow = false;
            for (const auto &[column, other] : table.references) {
                const SqlValue &value = values.at(std::size_t(column));
                if (!isHeldReference(other, value))
                    continue;
                heldRow = true;
                if (const qint64 id = std::get<qint64>(value); id > 0)
                    heldOwners.insert(id);
            }
            if (!heldRow)
                continue;
            held[table.name].insert(rowid);
            // A link between a user and another row (a table of links has no
            // upload mark of its own): that row is held too.
            if (table.exportMark >= 0)
                continue;
            for (const auto &[column, other] : table.references)
                if (!ownerTables.contains(other))
                    held[other].insert(integerOr(values.at(std::size_t(column)), 0));
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (const RescueTable &table : tables) {
            for (const auto &[rowid, values] : read[table.name].rows) {
                if (held[table.name].contains(rowid) || !carried[table.name].contains(rowid))
                    continue;
                for (const auto &[column, other] : table.references) {
                    if (!ownerTables.contains(other) && held[other].contains(integerOr(values.at(std::size_t(column)), 0))) {
                        held[table.name].insert(rowid);
                        changed = true;
                        break;
                    }
                }
            }
        }
    }

    // Written under their own ids; a row the new file refuses (a broken
    // value, a duplicate) stays behind.
    DatabaseWorker::run(target, QStringLiteral("BEGIN"));
    try {
        for (const RescueTable &table : tables) {
            const QSet<qint64> &rows = carried[table.name];
            if (rows.isEmpty())
                continue;
            QStringList marks;
            for (qsizetype i = 0; i < table.columns.size(); ++i)
                marks << QStringLiteral("?");
            const QString insert = QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES (%3)")
                                       .arg(table.name, quotedList(table.columns), marks.join(QStringLiteral(", ")));
            const QString select = QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid = ?").arg(quotedList(table.columns), table.name);
            for (const auto &[rowid, values] : read[table.name].rows) {
                if (!rows.contains(rowid))
                    continue;
                std::vector<SqlValue> written = values;
                for (const auto &[column, other] : table.references) {
                    SqlValue &value = written.at(std::size_t(column));
                    if (isHeldReference(other, value) && std::get<qint64>(value) > 0)
                        value = -std::get<qint64>(value);
                }
                const SqlResult done = DatabaseWorker::run(target, insert, written);
                // A row the new file holds already, as it is here: carried by
                // a run that stopped before it could set that down.
                if (done.changes == 0
                    && DatabaseWorker::run(target, select, {rowid}).rows != std::vector<std::vector<SqlValue>>{written})
                    continue;
                if (table.owners)
                    report.carriedUsers.push_back(rowid);
                if (table.exportMark >= 0 && integerOr(values.at(std::size_t(table.exportMark)), 0) == 1) {
                    if (held[table.name].contains(rowid))
                        ++report.heldApart;
                    else
                        ++report.unsentKept;
                }
            }
        }
        DatabaseWorker::run(target, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(target, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    report.heldOwners.assign(heldOwners.cbegin(), heldOwners.cend());
    std::sort(report.heldOwners.begin(), report.heldOwners.end());
    // The rows held apart may be given to the account the stored session
    // names only when they can be no one else's: one technician's, and the
    // file can have had no other user whose row is lost (the users' ids are
    // never used again, so their highest one tells which ids existed).
    if (report.heldOwners.size() == 1 && !ownerTables.isEmpty()) {
        const QString users = *ownerTables.cbegin();
        std::optional<qint64> highest;
        try {
            const SqlResult seq = DatabaseWorker::run(source, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {users});
            if (!seq.empty())
                highest = integerOr(seq.rows.at(0).at(0), 0);
        } catch (const std::exception &) {
        }
        qint64 lost = 0;
        for (qint64 id = 1; highest && id <= *highest && lost < 2; ++id)
            lost += present[users].contains(id) ? 0 : 1;
        report.heldForNextSignIn = highest && lost == 1;
    }
    qCWarning(lcDb).noquote() << QStringLiteral("Carried %1 rows never uploaded from the damaged file (%2 of them held "
                                                "apart: their technician could not be read; read %3)")
                                     .arg(report.unsentKept + report.heldApart)
                                     .arg(report.heldApart)
                                     .arg(salvaged.whole ? QStringLiteral("whole") : QStringLiteral("in part"));
    return report;
}

} // namespace DamagedFileRescue
