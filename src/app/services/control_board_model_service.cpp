// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/control_board_model_service.h"

#include "core/di/service_container.h"
#include "core/utils/logging.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "services/pull_loop.h"
#include "services/sync_service/sync_service.h"

// Finds board models in the local database and stores the ones the synchronisation brings from the
// backend. A lookup that misses while models are being pulled waits for that pull to settle and
// asks once more; other misses go straight to the caller. pull tells PullLoop to use the external
// code as an item's key and to fetch the full model by it, and pullOne falls back on the same code
// to recognise a row.
QCoro::Task<ControlBoardModel> ControlBoardModelService::findOneByBoardId(QString boardId)
{
    qCInfo(lcData).noquote() << QStringLiteral("Finding control board model with boardId: ") + boardId;
    std::optional<ControlBoardModelDbDTO> model;
    try {
        model = co_await ControlBoardModelRepository::offline().findOneByBoardId(boardId);
    } catch (const DbNotFoundFailure &) {
        // The way to a board does not wait for the synchronisation after
        // sign-in; a board met while it has still to store the models may be
        // of a model on its way: asked again once they are stored.
        ServiceContainer &container = ServiceContainer::instance();
        // Registration is tested first, so get is not called for an absent service. The bare throw
        // passes on the original DbNotFoundFailure.
        if (!container.isRegistered<SyncService>() || !container.get<SyncService>().isPullingBoardModels())
            throw;
    }
    // The wait stands outside the handler because C++ does not allow co_await in a catch block. An
    // empty model here means that a pull was running. The second lookup has no handler, so a board
    // still missing ends in DbNotFoundFailure.
    if (!model) {
        co_await service<SyncService>().boardModelsSettled();
        model = co_await ControlBoardModelRepository::offline().findOneByBoardId(boardId);
    }
    co_return ControlBoardModel::fromDTO(*model);
}

QCoro::Task<bool> ControlBoardModelService::existsFromServer(QString documentId)
{
    co_return co_await ControlBoardModelRepository::offline().existsFromServer(documentId);
}

QCoro::Task<void> ControlBoardModelService::pull()
{
    co_await PullLoop::pullSummaries<ControlBoardModelRepository, ControlBoardModelSimpleApiDTO>(
        *this, {QStringLiteral("Fetching control board models page with offset: "), QStringLiteral("control board model"),
                "Control board models pulled"},
        [](const ControlBoardModelSimpleApiDTO &item) { return item.externalCode(); },
        [](QString boardId) { return ControlBoardModelRepository::online().findOneByBoardId(std::move(boardId)); });
}

QCoro::Task<qint64> ControlBoardModelService::pullOne(ControlBoardModelApiDTO model, Tx *tx)
{
    ControlBoardModelOfflineRepository offline = ControlBoardModelRepository::offline();
    bool known = co_await offline.existsFromServer(model.documentId(), tx);
    // A model can be stored under the same board code but not under this document id; without this
    // second question it would be treated as new.
    if (!known)
        known = co_await offline.existsByBoardId(model.externalCode(), tx);
    co_return co_await PullLoop::storeRecord(offline, known, std::move(model), tx);
}
