// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/control_board_model_repository/control_board_model_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/db_forms/db_forms.h"
#include "repositories/repository_support.h"
#include "repositories/rest_resource.h"
#include "repositories/server_rows.h"

using namespace RepositorySupport;

// Looks up board models by board id, on the backend or in the local database, and stores the
// models that come from the backend. The local lookups share one query, findOneBy(), and differ in
// the column they match: the external code holds the board id, the server document id is the
// backend's own. findOneByBoardId() throws when there is no row, while findIdByBoardId() gives
// none. updateFromServer() tries both columns, document id first, and writes settings and ids in
// one transaction.
QCoro::Task<FindAllResponse<ControlBoardModelSimpleApiDTO>> ControlBoardModelOnlineRepository::findAll(
    FindAllRequest request)
{
    static const RestResource<ControlBoardModelSimpleApiDTO> models(QStringLiteral("/control-board-models"),
                                                                    QStringLiteral("control board models"));
    return models.findAll(std::move(request));
}

QCoro::Task<ControlBoardModelApiDTO> ControlBoardModelOnlineRepository::findOneByBoardId(QString boardId)
{
    // The board id takes the place of the id in findOne(), under a path of its own. The name for
    // lists is left empty, since this resource is only asked for one model.
    static const RestResource<ControlBoardModelApiDTO> byBoardId(QStringLiteral("/control-board-models/board-id"), {},
                                                                 QStringLiteral("control board model"));
    return byBoardId.findOne(std::move(boardId));
}

QCoro::Task<ControlBoardModelDbDTO> ControlBoardModelOfflineRepository::findOneByBoardId(QString boardId, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.controlBoardModelDao().findOneBy(boardId, database.controlBoardModel().externalCode, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Control board model with boardId ") + boardId
                                + QStringLiteral(" not found in local database."));
    co_return DbForm<ControlBoardModelDbDTO>::fromDb(*row);
}

QCoro::Task<std::optional<qint64>> ControlBoardModelOfflineRepository::findIdByBoardId(QString boardId, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.controlBoardModelDao().findOneBy(boardId, database.controlBoardModel().externalCode, tx);
    // Only the id is handed out, and a missing model is a normal answer here, unlike in
    // findOneByBoardId().
    co_return row ? std::optional<qint64>(row->id) : std::nullopt;
}

QCoro::Task<bool> ControlBoardModelOfflineRepository::existsFromServer(QString documentId, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.controlBoardModelDao().findOneBy(documentId,
                                                                       database.controlBoardModel().serverDocumentId, tx);
    co_return row.has_value();
}

QCoro::Task<bool> ControlBoardModelOfflineRepository::existsByBoardId(QString boardId, Tx *tx)
{
    // Built on findIdByBoardId(), so both match a board id in the same way.
    co_return (co_await findIdByBoardId(boardId, tx)).has_value();
}

QCoro::Task<qint64> ControlBoardModelOfflineRepository::createFromServer(ControlBoardModelApiDTO dto, Tx *tx)
{
    co_return co_await db().controlBoardModelDao().insertFromServer(toDb(dto), tx);
}

QCoro::Task<qint64> ControlBoardModelOfflineRepository::updateFromServer(ControlBoardModelApiDTO dto, Tx *tx)
{
    AppDatabase &database = db();
    // One unit: the row is never left with the new settings under the old ids.
    co_return co_await database.transaction(
        [&database, &dto](Tx &t) -> QCoro::Task<qint64> {
            // Every call in this block takes `&t`, the transaction's own handle. The caller's `tx`
            // goes to transaction() itself.
            ControlBoardModelDao &dao = database.controlBoardModelDao();
            auto row = co_await dao.findOneBy(dto.documentId(), database.controlBoardModel().serverDocumentId, &t);
            // The document id is tried first, because the code may have changed on the backend.
            // Example: the row has code A1 and document id d1, and the backend sends A1 with d2.
            // The first lookup finds nothing, this one finds the row by A1, and the ids are
            // replaced further down.
            if (!row)
                row = co_await dao.findOneBy(dto.externalCode(), database.controlBoardModel().externalCode, &t);
            if (!row)
                throw DbNotFoundFailure(QStringLiteral("Control board model with documentId ") + dto.documentId()
                                        + QStringLiteral(" not found in local database."));
            const qint64 id = row->id;
            // The data access object matches the row by external code; a row found by
            // document id whose code changed on the backend is matched by its own.
            ControlBoardModelCompanion record = toDb(dto).copyWith([&](ControlBoardModelCompanion &c) {
                c.id = id;
                // The row keeps its local code in this update: if the row has A1 and the backend
                // now says A2, the record is written with A1.
                c.externalCode = row->externalCode;
            });
            auto update = dao.updateFromServer(std::move(record), &t);
            const qint64 updated = co_await std::move(update);
            // A model deleted and made again on the backend keeps its code under
            // new ids: the row takes them, so the next pull finds it by them.
            if (row->serverId != std::optional<qint64>(dto.id())
                || row->serverDocumentId != std::optional<QString>(dto.documentId())) {
                // Also reached when the row has no backend ids yet, since an empty optional
                // differs from every value. When both ids already match, this write is left out.
                auto ids = dao.updateServerMetadata(id, dto.id(), dto.documentId(), &t);
                co_await std::move(ids);
            }
            // The result is that of the settings update; writing the ids does not change it.
            co_return updated;
        },
        tx);
}

// Only the sync mark is instantiated for this table; the lookups by document id and board id are
// written out above.
template class ServerSyncMark<&AppDatabase::controlBoardModelDao>;
