// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/control_board_dao.h"

// Reads and writes board entries together with their links to a user and a model. The reads share
// one join of five tables, built by joinedSelect and turned into rows by mapJoined, so an entry
// shows up in them only once both of its links exist. The writes fill a companion with just the
// columns to change and leave the storing to the base class. insert stores the entry alone:
// insertOrReplaceUser and insertOrReplaceModel must follow with its id before findAll, findOne or
// findAllToExport can return it.
ControlBoardDao::ControlBoardDao(AppDatabase &db)
    : SyncedTableDao(db, db.controlBoardEntry(), QStringLiteral("control-boards"))
{
}

// Inner joins drop an entry that lacks a link and repeat one that has several: two user links and
// one model link give two rows. The text ends without a WHERE, which the callers add.
QString ControlBoardDao::joinedSelect() const
{
    const auto &entry = m_db.controlBoardEntry();
    const auto &userRel = m_db.controlBoardEntryUserRelation();
    const auto &user = m_db.user();
    const auto &modelRel = m_db.controlBoardEntryModelRelation();
    const auto &model = m_db.controlBoardModel();
    return QStringLiteral("SELECT ") + entry.selectList(true) + QStringLiteral(", ") + userRel.selectList(true)
        + QStringLiteral(", ") + user.selectList(true) + QStringLiteral(", ") + modelRel.selectList(true)
        + QStringLiteral(", ") + model.selectList(true) + QStringLiteral(" FROM ") + entry.quotedTableName()
        + QStringLiteral(" INNER JOIN ") + userRel.quotedTableName() + QStringLiteral(" ON ")
        + userRel.controlBoardEntry.qualified() + QStringLiteral(" = ") + entry.id.qualified()
        + QStringLiteral(" INNER JOIN ") + user.quotedTableName() + QStringLiteral(" ON ") + user.id.qualified()
        + QStringLiteral(" = ") + userRel.user.qualified() + QStringLiteral(" INNER JOIN ") + modelRel.quotedTableName()
        + QStringLiteral(" ON ") + modelRel.controlBoardEntry.qualified() + QStringLiteral(" = ") + entry.id.qualified()
        + QStringLiteral(" INNER JOIN ") + model.quotedTableName() + QStringLiteral(" ON ") + model.id.qualified()
        + QStringLiteral(" = ") + modelRel.controlBoardModel.qualified();
}

// The values must follow the field order of ControlBoardJoinedRow. Each prefix picks one table's
// columns out of the shared row, where names such as id occur more than once.
ControlBoardJoinedRow ControlBoardDao::mapJoined(const SqlRow &row)
{
    return ControlBoardJoinedRow{
        ControlBoardEntryTable::map(row, QStringLiteral("control_board_entry")),
        ControlBoardEntryUserRelationTable::map(row, QStringLiteral("control_board_entry_user_relation")),
        UserTable::map(row, QStringLiteral("user")),
        ControlBoardEntryModelRelationTable::map(row, QStringLiteral("control_board_entry_model_relation")),
        ControlBoardModelTable::map(row, QStringLiteral("control_board_model")),
    };
}

QCoro::Task<std::vector<ControlBoardJoinedRow>> ControlBoardDao::findAll(int page, std::optional<QString> search,
                                                                         QVariantMap filters, Tx *tx)
{
    // This condition is always present, so the optional ones below can start with AND. Each of
    // them adds its values in the order of its ? marks, because values are bound by position.
    QString sql = joinedSelect() + QStringLiteral(" WHERE ") + m_table.isDeleted.qualified() + QStringLiteral(" = 0");
    std::vector<SqlValue> params;
    if (const auto boardId = filterValue(filters, QStringLiteral("boardId"))) {
        sql += QStringLiteral(" AND ") + m_db.controlBoardModel().externalCode.qualified() + QStringLiteral(" = ?");
        params.emplace_back(boardId->toString());
    }
    if (const auto userId = filterValue(filters, QStringLiteral("userId"))) {
        bool ok = false;
        const qint64 id = userId->toLongLong(&ok);
        // Text such as "abc" converts to 0 with ok false; throwing keeps it from quietly becoming
        // a search for user 0.
        if (!ok)
            throw std::invalid_argument("The filter userId must be an integer");
        sql += QStringLiteral(" AND ") + m_db.user().id.qualified() + QStringLiteral(" = ?");
        params.emplace_back(id);
    }
    if (search && !search->isEmpty()) {
        // The typed text is bound, its % and _ taken as they are; the field
        // promises a search by name or address.
        sql += QStringLiteral(" AND ") + anyContains({m_table.name.qualified(), m_table.address.qualified()});
        // anyContains writes one ? for each of the two columns, so the same pattern is bound
        // twice.
        const QString pattern = containsText(*search);
        params.emplace_back(pattern);
        params.emplace_back(pattern);
    }
    sql += newestFirst(m_table) + pageClause(page);
    const SqlResult result = co_await run(std::move(sql), std::move(params), tx);
    std::vector<ControlBoardJoinedRow> rows;
    rows.reserve(result.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        rows.push_back(mapJoined(result.row(i)));
    co_return rows;
}

QCoro::Task<std::optional<ControlBoardJoinedRow>> ControlBoardDao::findOne(qint64 id, Tx *tx)
{
    const SqlResult result = co_await run(joinedSelect() + QStringLiteral(" WHERE ") + m_table.id.qualified()
                                              + QStringLiteral(" = ?"),
                                          sqlParams(id), tx);
    // Also empty when the entry exists but has no user link or no model link, because of the inner
    // joins.
    if (result.empty())
        co_return std::nullopt;
    // The id picks a single entry, so a second row can only come from a further link. Failing here
    // avoids returning an arbitrary owner or model.
    if (result.size() > 1)
        throw DaoError("The board entry " + std::to_string(id) + " has several user or model links");
    co_return mapJoined(result.row(0));
}

QCoro::Task<qint64> ControlBoardDao::insert(QString name, QString address, QString configuration,
                                            QString firmwareVersion, Tx *tx)
{
    ControlBoardEntryCompanion c;
    c.name = std::move(name);
    c.address = std::move(address);
    c.configuration = std::move(configuration);
    c.firmwareVersion = std::move(firmwareVersion);
    co_return co_await insertLocal(std::move(c), tx);
}

QCoro::Task<qint64> ControlBoardDao::updateLocal(qint64 id, QString name, QString address, Tx *tx)
{
    // The configuration and firmwareVersion are not set, so a rename leaves them as stored.
    ControlBoardEntryCompanion c;
    c.name = std::move(name);
    c.address = std::move(address);
    co_await updateLocalRow(id, std::move(c), tx);
    co_return id;
}

QCoro::Task<void> ControlBoardDao::deleteLocal(qint64 id, Tx *tx)
{
    // The row stays in the table with its mark set: findAll skips it from then on, findOne still
    // returns it.
    ControlBoardEntryCompanion c;
    c.isDeleted = true;
    co_await updateLocalRow(id, std::move(c), tx);
}

// Deletes all links the entry has in rel before inserting the new one, so it ends up with one
// however many it had. The coroutine holds rel by reference, so the table object must outlive the
// task, while link is the coroutine's own copy.
template <typename Table>
QCoro::Task<qint64> ControlBoardDao::replaceLink(const Table &rel, typename Table::CompanionType link, qint64 entryId, Tx *tx)
{
    // Checked before the batch is handed over, so a link that fails the check leaves the old one
    // in place.
    rel.checkIntegrity(link, true);
    std::vector<SqlStatement> statements(2);
    statements[0].sql = QStringLiteral("DELETE FROM ") + rel.quotedTableName() + QStringLiteral(" WHERE ")
        + rel.controlBoardEntry.quoted() + QStringLiteral(" = ?");
    statements[0].params = sqlParams(entryId);
    statements[1] = insertStatement(rel, link.toColumns(), QStringLiteral("INSERT"));
    auto batch = m_db.executeBatch(std::move(statements), tx);
    const std::vector<SqlResult> results = co_await std::move(batch);
    // The last result belongs to the INSERT, so this is the id of the new link row, not of the
    // entry.
    co_return results.back().lastInsertRowId;
}

QCoro::Task<qint64> ControlBoardDao::insertOrReplaceUser(qint64 entryId, qint64 userId, Tx *tx)
{
    return replaceLink(m_db.controlBoardEntryUserRelation(), ControlBoardEntryUserRelationCompanion::insert(entryId, userId),
                       entryId, tx);
}

QCoro::Task<qint64> ControlBoardDao::insertOrReplaceModel(qint64 entryId, qint64 modelId, Tx *tx)
{
    return replaceLink(m_db.controlBoardEntryModelRelation(),
                       ControlBoardEntryModelRelationCompanion::insert(entryId, modelId), entryId, tx);
}

QCoro::Task<qint64> ControlBoardDao::updateFromServer(ControlBoardEntryCompanion record, Tx *tx)
{
    // The record's configuration and firmwareVersion are not copied, so the stored ones stay. Its
    // isDeleted is, so a deletion on the server reaches this row too.
    ControlBoardEntryCompanion c;
    c.updatedAtServer = record.updatedAtServer;
    c.isDeleted = record.isDeleted;
    c.name = record.name;
    c.address = record.address;
    co_return co_await updateServerRow(record.id, std::move(c), "ControlBoardDao::updateFromServer", tx);
}

QCoro::Task<std::vector<ControlBoardJoinedRow>> ControlBoardDao::findAllToExport(Tx *tx)
{
    // There is no condition on isDeleted, so marked entries that were soft-deleted are returned as
    // well and their deletion can be passed on.
    const SqlResult result = co_await run(joinedSelect() + QStringLiteral(" WHERE ") + m_table.toExport.qualified()
                                              + QStringLiteral(" = 1"),
                                          {}, tx);
    std::vector<ControlBoardJoinedRow> rows;
    for (std::size_t i = 0; i < result.size(); ++i)
        rows.push_back(mapJoined(result.row(i)));
    co_return rows;
}

ControlBoardEntryCompanion ControlBoardDao::exportedColumns()
{
    ControlBoardEntryCompanion c;
    c.updatedAtLocal = m_db.now();
    return c;
}
