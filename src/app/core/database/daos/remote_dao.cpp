// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/remote_dao.h"

// Reads and writes remotes and their buttons through SQL built from the table descriptors. Both
// lookups of a remote go through findJoined, which pairs it with its buttons, while local writes
// share remoteEdit and backend updates share serverUpdateValues. A button is made in two steps:
// insert stores its order and channel, then insertRelationships ties it to a remote and a memory.
// Until the second step no join on the remote finds it.
RemoteDao::RemoteDao(AppDatabase &db)
    : SyncedTableDao(db, db.remote(), QStringLiteral("remotes"))
{
}

// The column's name goes into the SQL text and the value is bound. A remote without buttons still
// gives one row, with an empty button. When two remotes match, one with two buttons and one with
// none, three rows come back, and the caller has to tell the remotes apart by id.
QCoro::Task<std::vector<RemoteJoinedRow>> RemoteDao::findJoined(const ColumnDef &column, SqlValue value, Tx *tx)
{
    const auto &button = m_db.remoteButton();
    const QString sql = QStringLiteral("SELECT ") + m_table.selectList(true) + QStringLiteral(", ")
        + button.selectList(true) + QStringLiteral(" FROM ") + m_table.quotedTableName()
        + QStringLiteral(" LEFT OUTER JOIN ") + button.quotedTableName() + QStringLiteral(" ON ")
        + button.remote.qualified() + QStringLiteral(" = ") + m_table.id.qualified() + QStringLiteral(" WHERE ")
        + column.qualified() + QStringLiteral(" = ? AND ") + m_table.isDeleted.qualified() + QStringLiteral(" = 0");
    const SqlResult result = co_await run(sql, sqlParams(std::move(value)), tx);
    std::vector<RemoteJoinedRow> rows;
    rows.reserve(result.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
        const SqlRow row = result.row(i);
        rows.push_back(RemoteJoinedRow{RemoteTable::map(row, QStringLiteral("remote")),
                                       RemoteButtonTable::mapIfPresent(row, QStringLiteral("remote_button"))});
    }
    co_return rows;
}

QCoro::Task<std::vector<RemoteJoinedRow>> RemoteDao::findOne(qint64 id, Tx *tx)
{
    // findJoined is a coroutine that takes the column by reference: pass a member of the table, as
    // here, and not a temporary that could be gone while it runs.
    return findJoined(m_table.id, id, tx);
}

QCoro::Task<std::vector<RemoteJoinedRow>> RemoteDao::findOneByCode(QString code, Tx *tx)
{
    return findJoined(m_table.code, std::move(code), tx);
}

// The link table decides whether the memory holds the remote; the memory a button belongs to is
// not looked at. One matching row is enough, hence LIMIT 1.
QCoro::Task<bool> RemoteDao::existsInMemory(QString code, qint64 memoryId, Tx *tx)
{
    const auto &rel = m_db.memoryRemoteRelation();
    const auto &button = m_db.remoteButton();
    const QString sql = QStringLiteral("SELECT 1 FROM ") + m_table.quotedTableName() + QStringLiteral(" INNER JOIN ")
        + rel.quotedTableName() + QStringLiteral(" ON ") + rel.remote.qualified() + QStringLiteral(" = ")
        + m_table.id.qualified() + QStringLiteral(" LEFT OUTER JOIN ") + button.quotedTableName()
        + QStringLiteral(" ON ") + button.remote.qualified() + QStringLiteral(" = ") + m_table.id.qualified()
        + QStringLiteral(" WHERE ") + m_table.code.qualified() + QStringLiteral(" = ? AND ") + rel.memory.qualified()
        + QStringLiteral(" = ? AND ") + m_table.isDeleted.qualified() + QStringLiteral(" = 0 LIMIT 1");
    const SqlResult result = co_await run(sql, sqlParams(std::move(code), memoryId), tx);
    co_return !result.empty();
}

/// The columns a local insert or edit of a remote writes.
static RemoteCompanion remoteEdit(QString name, QString code, std::optional<QString> counter, QString type)
{
    RemoteCompanion c;
    c.name = std::move(name);
    c.code = std::move(code);
    // Assigned even when empty, so that an edit clears the stored counter; a memory's missing
    // address is left out instead.
    c.counter = counter;
    c.type = std::move(type);
    return c;
}

QCoro::Task<qint64> RemoteDao::insert(QString name, QString code, std::optional<QString> counter, QString type, Tx *tx)
{
    co_return co_await insertLocal(remoteEdit(std::move(name), std::move(code), std::move(counter), std::move(type)), tx);
}

QCoro::Task<void> RemoteDao::updateLocal(qint64 id, QString name, QString code, std::optional<QString> counter,
                                         QString type, Tx *tx)
{
    co_await updateLocalRow(id, remoteEdit(std::move(name), std::move(code), std::move(counter), std::move(type)), tx);
}

RemoteCompanion RemoteDao::serverInsertValues(const RemoteCompanion &record) const
{
    RemoteCompanion values = RemoteCompanion::fromServer(record, m_db.now());
    values.createdAtServer = Value<QDateTime>::absent();
    values.updatedAtServer = Value<QDateTime>::absent();
    return values;
}

// Used for the single update and the batch alike. Code, counter and type stay as stored, whatever
// the record carries.
RemoteCompanion RemoteDao::serverUpdateValues(const RemoteCompanion &record)
{
    RemoteCompanion c;
    c.name = record.name;
    return c;
}

QCoro::Task<qint64> RemoteDao::updateFromServer(RemoteCompanion record, Tx *tx)
{
    co_return co_await updateServerRow(record.id, serverUpdateValues(record), "RemoteDao::updateFromServer", tx);
}

QCoro::Task<std::vector<StoredFromServer>> RemoteDao::storeAllFromServer(std::vector<RemoteCompanion> records, Tx *tx)
{
    // With keepLocalChanges on, a remote renamed here and not yet uploaded keeps its new name when
    // the backend's record still has the old one.
    auto store = upsertFromServer(std::move(records), m_table.serverDocumentId, &RemoteDao::serverUpdateValues,
                                  /*keepLocalChanges=*/true, tx);
    co_return co_await std::move(store);
}

// ---- RemoteButtonDao ----------------------------------------------------------

RemoteButtonDao::RemoteButtonDao(AppDatabase &db)
    : SyncedTableDao(db, db.remoteButton(), QStringLiteral("remote-buttons"))
{
}

QCoro::Task<qint64> RemoteButtonDao::insert(qint64 order, qint64 channel, Tx *tx)
{
    RemoteButtonCompanion c;
    c.isDeleted = false;
    c.order = order;
    c.channel = channel;
    co_return co_await insertLocal(std::move(c), tx);
}

// Updates an existing button, despite the name, and gives back the id it was passed. It writes
// through updateById, so the touch and the local change time are set by hand here.
QCoro::Task<qint64> RemoteButtonDao::insertRelationships(qint64 buttonId, qint64 remoteId, qint64 memoryId, Tx *tx)
{
    touch(buttonId);
    RemoteButtonCompanion c;
    c.remote = remoteId;
    c.memory = memoryId;
    c.updatedAtLocal = m_db.now();
    co_await updateById(m_table, std::move(c), buttonId, tx);
    co_return buttonId;
}

// Both ids have to match: for remote 7 held by memories 3 and 4, a call with 7 and 3 leaves its
// buttons in memory 4. The link between remote and memory is not removed.
QCoro::Task<void> RemoteButtonDao::deleteAllByRemoteAndMemory(qint64 remoteId, qint64 memoryId, Tx *tx)
{
    co_await run(QStringLiteral("DELETE FROM ") + m_table.quotedTableName() + QStringLiteral(" WHERE ")
                     + m_table.remote.quoted() + QStringLiteral(" = ? AND ") + m_table.memory.quoted()
                     + QStringLiteral(" = ?"),
                 sqlParams(remoteId, memoryId), tx);
}

