// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/memory_dao.h"


// Builds the SQL that reads and writes receiver memories and their types, and leaves running it to
// the shared base class. Memory reads start from joinedSelect, get their conditions and values in
// findAll or findOne, and become structs again in mapJoined; findAllToExport has a smaller join of
// its own. Local edits share memoryEdit, while backend records pass through updateServerRow or
// upsertFromServer with a reduced set of columns. insertRemotes needs the id of a stored memory,
// so it comes after insert.
MemoryDao::MemoryDao(AppDatabase &db)
    : SyncedTableDao(db, db.memory(), QStringLiteral("memories"))
{
}

// Gives the statement up to the end of its last ON clause, so a caller can append WHERE directly.
// The inner joins drop a memory whose type or user row is missing; the outer joins keep a memory
// without remotes, and a remote without buttons, with NULL in the columns that found no match.
QString MemoryDao::joinedSelect(bool buttonsOfThisMemoryOnly) const
{
    const auto &memory = m_table;
    const auto &type = m_db.memoryType();
    const auto &user = m_db.user();
    const auto &rel = m_db.memoryRemoteRelation();
    const auto &remote = m_db.remote();
    const auto &button = m_db.remoteButton();
    QString sql = QStringLiteral("SELECT ") + memory.selectList(true) + QStringLiteral(", ") + type.selectList(true)
        + QStringLiteral(", ") + user.selectList(true) + QStringLiteral(", ") + rel.selectList(true)
        + QStringLiteral(", ") + remote.selectList(true) + QStringLiteral(", ") + button.selectList(true)
        + QStringLiteral(" FROM ") + memory.quotedTableName() + QStringLiteral(" INNER JOIN ") + type.quotedTableName()
        + QStringLiteral(" ON ") + type.id.qualified() + QStringLiteral(" = ") + memory.memoryType.qualified()
        + QStringLiteral(" INNER JOIN ") + user.quotedTableName() + QStringLiteral(" ON ") + user.id.qualified()
        + QStringLiteral(" = ") + memory.user.qualified() + QStringLiteral(" LEFT OUTER JOIN ") + rel.quotedTableName()
        + QStringLiteral(" ON ") + rel.memory.qualified() + QStringLiteral(" = ") + memory.id.qualified()
        + QStringLiteral(" LEFT OUTER JOIN ") + remote.quotedTableName() + QStringLiteral(" ON ") + remote.id.qualified()
        + QStringLiteral(" = ") + rel.remote.qualified() + QStringLiteral(" LEFT OUTER JOIN ")
        + button.quotedTableName() + QStringLiteral(" ON ") + button.remote.qualified() + QStringLiteral(" = ")
        + remote.id.qualified();
    // This extends the ON clause of the button join and must not move to WHERE, where it would
    // drop the remotes without a button in this memory. If memory 3 holds remote 7 and all buttons
    // of that remote belong to memory 4, the row of remote 7 still comes, with no button.
    if (buttonsOfThisMemoryOnly)
        sql += QStringLiteral(" AND ") + button.memory.qualified() + QStringLiteral(" = ") + memory.id.qualified();
    return sql;
}

// Takes one joined row apart by the table prefixes of its column names, which have to match the
// select lists of joinedSelect. The three outer-joined tables use mapIfPresent, so a join without
// a match gives an empty optional instead of a struct filled from NULLs.
MemoryJoinedRow MemoryDao::mapJoined(const SqlRow &row)
{
    return MemoryJoinedRow{
        MemoryTable::map(row, QStringLiteral("memory")),
        MemoryTypeTable::map(row, QStringLiteral("memory_type")),
        UserTable::map(row, QStringLiteral("user")),
        MemoryRemoteRelationTable::mapIfPresent(row, QStringLiteral("memory_remote_relation")),
        RemoteTable::mapIfPresent(row, QStringLiteral("remote")),
        RemoteButtonTable::mapIfPresent(row, QStringLiteral("remote_button")),
    };
}

QCoro::Task<std::vector<MemoryJoinedRow>> MemoryDao::findAll(int page, std::optional<QString> search,
                                                             QVariantMap filters, bool searchRemoteCodes, Tx *tx)
{
    // The placeholders are positional: a condition and its values have to be added in the same
    // order, the user id before the search patterns.
    QStringList conditions;
    std::vector<SqlValue> params;
    // A userId that does not parse as an integer adds no condition, and the list then covers all
    // users.
    if (const auto userId = filterValue(filters, QStringLiteral("userId"))) {
        bool ok = false;
        const qint64 id = userId->toLongLong(&ok);
        if (ok) {
            conditions << m_db.user().id.qualified() + QStringLiteral(" = ?");
            params.emplace_back(id);
        }
    }
    if (search) {
        // Name or address (the field promises both), and the codes of the
        // memory's remotes when asked.
        QStringList columns{m_table.name.qualified(), m_table.address.qualified()};
        if (searchRemoteCodes)
            columns << m_db.remote().code.qualified();
        conditions << anyContains(columns);
        const QString pattern = containsText(*search);
        // The same pattern is bound once per searched column: two times for name and address,
        // three times with the remote codes. The database worker refuses a statement whose number
        // of values differs from its placeholders.
        for (qsizetype i = 0; i < columns.size(); ++i)
            params.emplace_back(pattern);
    }
    conditions << m_table.isDeleted.qualified() + QStringLiteral(" = 0");
    // Grouping by memory id folds the joined rows into one per memory before the page is cut. A
    // memory with two remotes of three buttons each joins to six rows and counts as one entry of
    // the page. The link, remote and button of the result come from one row of the group, which
    // SQLite picks, so they are no full list; findOne gives that. The conditions apply before the
    // grouping, so a match on one remote's code is enough to find the memory.
    const QString sql = joinedSelect(false) + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))
        + QStringLiteral(" GROUP BY ") + m_table.id.qualified() + newestFirst(m_table) + pageClause(page);
    const SqlResult result = co_await run(sql, std::move(params), tx);
    std::vector<MemoryJoinedRow> rows;
    rows.reserve(result.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        rows.push_back(mapJoined(result.row(i)));
    co_return rows;
}

// Without a GROUP BY the joined rows all come through, and the memory, type and user repeat in
// each. Two remotes with three and no buttons in this memory give 3 + 1 = 4 rows; a memory without
// remotes gives one row with the three optionals empty. The statement sets no order among the
// rows.
QCoro::Task<std::vector<MemoryJoinedRow>> MemoryDao::findOne(qint64 id, Tx *tx)
{
    const SqlResult result = co_await run(joinedSelect(true) + QStringLiteral(" WHERE ") + m_table.id.qualified()
                                              + QStringLiteral(" = ? AND ") + m_table.isDeleted.qualified()
                                              + QStringLiteral(" = 0"),
                                          sqlParams(id), tx);
    std::vector<MemoryJoinedRow> rows;
    rows.reserve(result.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        rows.push_back(mapJoined(result.row(i)));
    co_return rows;
}

/// The columns a local insert or edit of a memory writes (a missing address
/// is left out).
static MemoryCompanion memoryEdit(QString name, const std::optional<QString> &address, qint64 memoryTypeId,
                                  bool blocked)
{
    MemoryCompanion c;
    c.name = std::move(name);
    // Null means "not given" here: the column is left out, so an edit keeps the stored address and
    // an insert falls back to the column's default.
    c.address = Value<QString>::absentIfNull(address);
    c.memoryType = memoryTypeId;
    c.isBlocked = blocked;
    return c;
}

QCoro::Task<qint64> MemoryDao::insert(QString name, std::optional<QString> address, qint64 memoryTypeId,
                                      qint64 userId, bool blocked, Tx *tx)
{
    MemoryCompanion c = memoryEdit(std::move(name), address, memoryTypeId, blocked);
    // Set here and not in memoryEdit, because updateLocal shares that helper and must not change
    // the owner.
    c.user = userId;
    co_return co_await insertLocal(std::move(c), tx);
}

QCoro::Task<void> MemoryDao::updateLocal(qint64 id, QString name, std::optional<QString> address,
                                         qint64 memoryTypeId, bool blocked, Tx *tx)
{
    co_await updateLocalRow(id, memoryEdit(std::move(name), address, memoryTypeId, blocked), tx);
}

// Deletes all links of the memory and then inserts the given ones, so the list has to be complete,
// not just the additions. Links to remotes 1 and 2 with a call for 2 and 5 end as 2 and 5; an
// empty list leaves the delete alone and clears the links.
QCoro::Task<void> MemoryDao::insertRemotes(qint64 memoryId, std::vector<qint64> remoteIds, Tx *tx)
{
    touch(memoryId); // the memory's remotes are part of what its upload sends
    const auto &rel = m_db.memoryRemoteRelation();
    std::vector<SqlStatement> statements;
    statements.reserve(remoteIds.size() + 1);
    SqlStatement clear;
    clear.sql = QStringLiteral("DELETE FROM ") + rel.quotedTableName() + QStringLiteral(" WHERE ") + rel.memory.quoted()
        + QStringLiteral(" = ?");
    clear.params = sqlParams(memoryId);
    statements.push_back(std::move(clear));
    StatementCache cache;
    for (const qint64 remoteId : remoteIds) {
        MemoryRemoteRelationCompanion link;
        link.memory = memoryId;
        link.remote = remoteId;
        // Checked while the batch is still being built: a failure here comes before the delete has
        // run, and the stored links stay as they were.
        rel.checkIntegrity(link, true);
        // OR IGNORE skips a row that breaks a uniqueness rule instead of failing the batch; in
        // SQLite it does not cover foreign keys.
        statements.push_back(insertStatement(rel, link.toColumns(), QStringLiteral("INSERT OR IGNORE"), &cache));
    }
    auto batch = m_db.executeBatch(std::move(statements), tx);
    co_await std::move(batch);
}

// Gives the memories marked for upload, without their remotes. Soft-deleted ones are not filtered
// out, unlike in findAll and findOne, so a deletion that is marked reaches the caller too.
QCoro::Task<std::vector<MemoryExportRow>> MemoryDao::findAllToExport(Tx *tx)
{
    const auto &type = m_db.memoryType();
    const auto &user = m_db.user();
    const QString sql = QStringLiteral("SELECT ") + m_table.selectList(true) + QStringLiteral(", ")
        + type.selectList(true) + QStringLiteral(", ") + user.selectList(true) + QStringLiteral(" FROM ")
        + m_table.quotedTableName() + QStringLiteral(" INNER JOIN ") + type.quotedTableName() + QStringLiteral(" ON ")
        + type.id.qualified() + QStringLiteral(" = ") + m_table.memoryType.qualified() + QStringLiteral(" INNER JOIN ")
        + user.quotedTableName() + QStringLiteral(" ON ") + user.id.qualified() + QStringLiteral(" = ")
        + m_table.user.qualified() + QStringLiteral(" WHERE ") + m_table.toExport.qualified() + QStringLiteral(" = 1")
        + newestFirst(m_table);
    const SqlResult result = co_await run(sql, {}, tx);
    std::vector<MemoryExportRow> rows;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const SqlRow row = result.row(i);
        rows.push_back(MemoryExportRow{MemoryTable::map(row, QStringLiteral("memory")),
                                       MemoryTypeTable::map(row, QStringLiteral("memory_type")),
                                       UserTable::map(row, QStringLiteral("user"))});
    }
    co_return rows;
}

QCoro::Task<qint64> MemoryDao::updateFromServer(MemoryCompanion record, Tx *tx)
{
    // The record's name, address, blocked flag and user are passed over, so the local values of
    // these survive an update from the backend.
    MemoryCompanion c;
    c.memoryType = record.memoryType;
    c.isDeleted = false;
    co_return co_await updateServerRow(record.id, std::move(c), "MemoryDao::updateFromServer", tx);
}

// ---- MemoryTypeDao ----------------------------------------------------------

MemoryTypeDao::MemoryTypeDao(AppDatabase &db)
    : SyncedTableDao(db, db.memoryType(), QStringLiteral("memory-types"))
{
}

QCoro::Task<std::vector<MemoryTypeData>> MemoryTypeDao::findAll(int page, std::optional<QString> search, Tx *tx)
{
    QString sql = QStringLiteral("SELECT ") + m_table.selectList(false) + QStringLiteral(" FROM ")
        + m_table.quotedTableName() + QStringLiteral(" WHERE ") + m_table.isDeleted.quoted() + QStringLiteral(" = 0");
    std::vector<SqlValue> params;
    // An empty search counts as none here, while MemoryDao::findAll adds its condition for an
    // empty text as well.
    if (search && !search->isEmpty()) {
        sql += QStringLiteral(" AND ") + m_table.type.quoted() + QStringLiteral(" LIKE ?") + kLikeEscape;
        params.emplace_back(containsText(*search));
    }
    sql += QStringLiteral(" ORDER BY ") + m_table.size.quoted() + QStringLiteral(" ASC") + pageClause(page);
    const SqlResult result = co_await run(std::move(sql), std::move(params), tx);
    co_return mapAll<MemoryTypeTable>(result);
}

// Shared by the single update and the batch, so both write the same columns. The deletion flag is
// not among them, unlike in MemoryDao::updateFromServer.
MemoryTypeCompanion MemoryTypeDao::serverUpdateValues(const MemoryTypeCompanion &record)
{
    MemoryTypeCompanion c;
    c.size = record.size;
    c.type = record.type;
    c.updatedAtServer = record.updatedAtServer;
    return c;
}

QCoro::Task<qint64> MemoryTypeDao::updateFromServer(MemoryTypeCompanion record, Tx *tx)
{
    co_return co_await updateServerRow(record.id, serverUpdateValues(record), "MemoryTypeDao::updateFromServer", tx);
}

QCoro::Task<std::vector<StoredFromServer>> MemoryTypeDao::storeAllFromServer(std::vector<MemoryTypeCompanion> records,
                                                                             Tx *tx)
{
    // Types are matched by server document id, not by local id. With keepLocalChanges off, the
    // backend's size and type replace the stored ones even when a local change is waiting.
    auto store = upsertFromServer(std::move(records), m_table.serverDocumentId, &MemoryTypeDao::serverUpdateValues,
                                  /*keepLocalChanges=*/false, tx);
    co_return co_await std::move(store);
}
