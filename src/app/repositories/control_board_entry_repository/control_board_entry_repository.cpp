// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/control_board_entry_repository/control_board_entry_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "repositories/db_forms/db_forms.h"
#include "repositories/repository_support.h"
#include "repositories/rest_resource.h"
#include "repositories/server_rows.h"

using namespace RepositorySupport;

namespace {
// Keeps saved board entries on the backend and in the local database. The online repository only
// hands this resource to RestRepository; the offline one works through the control board data
// access object and turns the joined rows it reads into DTOs with DbForm. An upload reads the
// marked rows with findAllToExport() and reports back through updateServerMetadata() and
// markAsExported(), while rows from the backend come in through createFromServer() and
// updateFromServer(). Methods that take `tx` pass it on, so a caller can group several of them in
// one transaction; create() opens its own.
const RestResource<ControlBoardEntrySimpleApiDTO, ControlBoardEntryApiDTO> kEntries(
    QStringLiteral("/control-board-entries"), QStringLiteral("control board entries"),
    QStringLiteral("control board entry"));
}

// kEntries is built during static initialisation, so no static object of another source file may
// create this repository in its initialiser.
ControlBoardEntryOnlineRepository::ControlBoardEntryOnlineRepository()
    : RestRepository(kEntries)
{
}

// ---- offline -------------------------------------------------------------------

QCoro::Task<FindAllResponse<ControlBoardEntrySimpleDbDTO>> ControlBoardEntryOfflineRepository::findAll(
    FindAllRequest request, Tx *tx)
{
    // The search text is passed to the query as an argument of its own, apart from the other
    // filters.
    const std::optional<QString> search = searchFilter(request);
    const auto rows = co_await db().controlBoardDao().findAll(page(request), search, daoFilters(request), tx);
    FindAllResponse<ControlBoardEntrySimpleDbDTO> out;
    out.data.reserve(rows.size());
    for (const ControlBoardJoinedRow &row : rows)
        out.data.push_back(DbForm<ControlBoardEntrySimpleDbDTO>::fromRow(row));
    const auto n = static_cast<qint64>(rows.size());
    out.pagination = Pagination{n, 10, request.offset(), (request.offset() + 1) * 10 >= n};
    co_return out;
}

QCoro::Task<ControlBoardEntryDbDTO> ControlBoardEntryOfflineRepository::findOne(qint64 id, Tx *tx)
{
    const auto row = co_await db().controlBoardDao().findOne(id, tx);
    // A missing row is an exception, not an empty result. create() and update() end with this
    // method, so they throw the same failure when the row cannot be read back.
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Control board entry with id ") + QString::number(id)
                                + QStringLiteral(" not found in local database."));
    co_return DbForm<ControlBoardEntryDbDTO>::fromRow(*row);
}

QCoro::Task<ControlBoardEntryDbDTO> ControlBoardEntryOfflineRepository::create(CreateControlBoardEntryDbRequest request,
                                                                              qint64 userId)
{
    // Done before the transaction starts: an unknown board id throws here, when nothing has been
    // written yet.
    const ControlBoardModelDbDTO model = co_await ControlBoardModelRepository::offline().findOneByBoardId(request.boardId);
    AppDatabase &database = db();
    const qint64 modelId = model.id();
    // `request` and `database` can be captured by reference because this coroutine stays
    // suspended, with its parameters alive, until the transaction has ended.
    const qint64 id = co_await database.transaction([&database, &request, userId, modelId](Tx &tx) -> QCoro::Task<qint64> {
        ControlBoardDao &dao = database.controlBoardDao();
        const qint64 entryId = co_await dao.insert(request.name, request.address, request.configuration,
                                                   request.firmwareVersion, &tx);
        // Both links need the id the insert has just given, so the insert comes first. All three
        // calls take `&tx`; one without it would not be part of this unit.
        co_await dao.insertOrReplaceUser(entryId, userId, &tx);
        co_await dao.insertOrReplaceModel(entryId, modelId, &tx);
        co_return entryId;
    });
    // Read back after the transaction, when the entry has both links, so the result carries what
    // the database holds and not just the request's values.
    co_return co_await findOne(id);
}

QCoro::Task<ControlBoardEntryDbDTO> ControlBoardEntryOfflineRepository::update(UpdateControlBoardEntryDbRequest request,
                                                                              Tx *tx)
{
    co_await db().controlBoardDao().updateLocal(request.id, request.name, request.address, tx);
    // Reads through the same `tx`, so a change the caller has not committed yet is seen.
    co_return co_await findOne(request.id, tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::remove(qint64 id, Tx *tx)
{
    co_await db().controlBoardDao().deleteLocal(id, tx);
}

QCoro::Task<std::vector<ControlBoardEntryDbDTO>> ControlBoardEntryOfflineRepository::findAllToExport(
    std::optional<qint64> userId, Tx *tx)
{
    const auto rows = co_await db().controlBoardDao().findAllToExport(tx);
    std::vector<ControlBoardEntryDbDTO> out;
    for (const ControlBoardJoinedRow &row : rows) {
        // The query takes no user, so the choice is made here and keeps the order of the rows.
        // With `userId` 7 and rows of the users 7, 9 and 7, two entries are returned; without
        // `userId`, all three.
        if (!userId || row.user.id == *userId)
            out.push_back(DbForm<ControlBoardEntryDbDTO>::fromRow(row));
    }
    co_return out;
}

QCoro::Task<std::vector<qint64>> ControlBoardEntryOfflineRepository::markAsExported(std::vector<qint64> ids,
                                                                                    LocalEdits::Stamp sentAt, Tx *tx)
{
    co_return co_await db().controlBoardDao().markAsExported(std::move(ids), sentAt, tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::updateServerMetadata(qint64 id, qint64 serverId, QString documentId,
                                                                          Tx *tx)
{
    co_await db().controlBoardDao().updateServerMetadata(id, serverId, documentId, tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::linkUser(qint64 entryId, qint64 userId, Tx *tx)
{
    // create() makes the same link in its own transaction; here the caller's `tx` decides which
    // other writes it belongs to.
    co_await db().controlBoardDao().insertOrReplaceUser(entryId, userId, tx);
}

QCoro::Task<void> ControlBoardEntryOfflineRepository::linkModel(qint64 entryId, qint64 modelId, Tx *tx)
{
    co_await db().controlBoardDao().insertOrReplaceModel(entryId, modelId, tx);
}

QCoro::Task<qint64> ControlBoardEntryOfflineRepository::createFromServer(ControlBoardEntryApiDTO dto, Tx *tx)
{
    co_return co_await db().controlBoardDao().insertFromServer(toDb(dto), tx);
}

QCoro::Task<qint64> ControlBoardEntryOfflineRepository::updateFromServer(ControlBoardEntryApiDTO dto, Tx *tx)
{
    AppDatabase &database = db();
    // This method is no coroutine: it hands on the task of ServerRows::update() as it is. `dto`
    // and the converted row need not live as long as that task, so the task has to hold its own
    // values.
    return ServerRows::update(database.controlBoardDao(), database.controlBoardEntry(), toDb(dto),
                              dto.documentId(), QStringLiteral("Control board entry"), tx);
}

template class ServerSyncMark<&AppDatabase::controlBoardDao>;
// Instantiates the base class of the offline repository for this table; the two arguments must
// stay the same as in the class declaration.
template class ServerRowLookups<&AppDatabase::controlBoardDao, &AppDatabase::controlBoardEntry>;
