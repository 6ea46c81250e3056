// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/user_dao.h"

// Stores backend users under their e-mail and removes a user together with the data that depends
// on it. Inserts and updates from the backend each pick the columns they write, and the update
// finds its row by e-mail, not by the record's id. deleteOne first collects the ids of the user's
// memories and entries, then deletes from the dependent tables towards the user row, in one
// transaction.
UserDao::UserDao(AppDatabase &db)
    : TableDao(db, db.user())
{
}

UserCompanion UserDao::serverInsertValues(const UserCompanion &record) const
{
    UserCompanion values = UserCompanion::fromServer(record, m_db.now());
    values.serverId = Value<qint64>::absent();
    values.active = Value<bool>::absent();
    values.username = record.email;
    return values;
}

QCoro::Task<qint64> UserDao::updateFromServer(UserCompanion record, Tx *tx)
{
    // Username, active flag and the backend's numeric id are not set here, so an update leaves
    // them as stored. Clearing the deletion flag brings back a user who was soft-deleted.
    UserCompanion c;
    c.updatedAtServer = record.updatedAtServer;
    c.isDeleted = false;
    c.firstname = record.firstname;
    c.lastname = record.lastname;
    c.role = record.role;
    c.hasCloud = record.hasCloud;
    // The e-mail stays out of the failure text.
    co_return co_await updateByKey(
        record.email, m_table.email, std::move(c), "UserDao::updateFromServer: the record carries no e-mail",
        [](const QString &) { return std::string("UserDao::updateFromServer: no user has the given e-mail"); }, tx);
}

QCoro::Task<void> UserDao::deleteOne(qint64 userId, Tx *tx)
{
    // The lambda is a coroutine, and its captures live in the closure, not in the coroutine's
    // frame. Awaiting the transaction in this same expression keeps the closure alive until the
    // work is done.
    co_await m_db.transaction(
        [this, userId](Tx &t) -> QCoro::Task<void> {
            const auto &memory = m_db.memory();
            const auto &entryUser = m_db.controlBoardEntryUserRelation();
            const auto &entryModel = m_db.controlBoardEntryModelRelation();
            const auto &button = m_db.remoteButton();
            const auto &memoryRemote = m_db.memoryRemoteRelation();
            const auto &entry = m_db.controlBoardEntry();

            // Soft-deleted memories are included, since their rows point at the user as well.
            const SqlResult memories = co_await t.execute(QStringLiteral("SELECT ") + memory.id.quoted()
                                                              + QStringLiteral(" FROM ") + memory.quotedTableName()
                                                              + QStringLiteral(" WHERE ") + memory.user.quoted()
                                                              + QStringLiteral(" = ?"),
                                                          sqlParams(userId));
            // Read before anything is deleted: the link table alone tells which entries are the
            // user's, and its rows are gone by the time the entries are deleted.
            const SqlResult entries = co_await t.execute(QStringLiteral("SELECT ") + entryUser.controlBoardEntry.quoted()
                                                             + QStringLiteral(" FROM ") + entryUser.quotedTableName()
                                                             + QStringLiteral(" WHERE ") + entryUser.user.quoted()
                                                             + QStringLiteral(" = ?"),
                                                         sqlParams(userId));
            auto ids = [](const SqlResult &r) {
                std::vector<SqlValue> out;
                for (const auto &row : r.rows)
                    out.push_back(row.front());
                return out;
            };
            const std::vector<SqlValue> memoryIds = ids(memories);
            const std::vector<SqlValue> entryIds = ids(entries);
            // Binds one placeholder per id, so three ids make an IN list of three. Table and
            // column names come from the descriptors, never from data.
            auto deleteIn = [&t](const TableDescriptor &table, const ColumnDef &column,
                                 const std::vector<SqlValue> &values) {
                return t.execute(QStringLiteral("DELETE FROM ") + table.quotedTableName() + QStringLiteral(" WHERE ")
                                     + column.quoted() + QStringLiteral(" IN (") + placeholders(values.size())
                                     + QLatin1Char(')'),
                                 values);
            };
            // Rows that point at a memory go before the memory, so no step leaves a reference to a
            // row already deleted. The remotes themselves stay, as other memories may hold them.
            if (!memoryIds.empty()) {
                co_await deleteIn(button, button.memory, memoryIds);
                co_await deleteIn(memoryRemote, memoryRemote.memory, memoryIds);
                co_await deleteIn(memory, memory.id, memoryIds);
            }
            if (!entryIds.empty()) {
                co_await deleteIn(entryModel, entryModel.controlBoardEntry, entryIds);
                // Matches by entry and not by user, so the entry's links to other users go too,
                // before the entry itself.
                co_await deleteIn(entryUser, entryUser.controlBoardEntry, entryIds);
                co_await deleteIn(entry, entry.id, entryIds);
            }
            // Last, once the memories and links that point at the user are gone. An unknown id
            // finds nothing in any step and ends without an error.
            co_await t.execute(QStringLiteral("DELETE FROM ") + m_table.quotedTableName() + QStringLiteral(" WHERE ")
                                   + m_table.id.quoted() + QStringLiteral(" = ?"),
                               sqlParams(userId));
        },
        tx);
}
