#include "services/control_board_model_service.h"

#include "core/di/service_container.h"
#include "core/utils/logging.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "services/pull_loop.h"
#include "services/sync_service/sync_service.h"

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
        if (!container.isRegistered<SyncService>() || !container.get<SyncService>().isPullingBoardModels())
            throw;
    }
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
    const std::optional<QDateTime> since = co_await ControlBoardModelRepository::offline().getLastSyncDate();
    const std::vector<ControlBoardModelSimpleApiDTO> items = co_await PullLoop::fetchAll<ControlBoardModelSimpleApiDTO>(
        [](FindAllRequest r) { return ControlBoardModelRepository::online().findAll(std::move(r)); }, since,
        QStringLiteral("Fetching control board models page with offset: "));
    std::function<QCoro::Task<void>(const ControlBoardModelSimpleApiDTO &)> store = [this](const ControlBoardModelSimpleApiDTO &item) -> QCoro::Task<void> {
        auto find = ControlBoardModelRepository::online().findOneByBoardId(item.externalCode());
        const ControlBoardModelApiDTO model = co_await std::move(find);
        auto stored = pullOne(model);
        co_await std::move(stored);
    };
    auto storing = PullLoop::storeEach<ControlBoardModelSimpleApiDTO>(items, std::move(store), [](const ControlBoardModelSimpleApiDTO &item) { return item.externalCode(); },
                                           QStringLiteral("control board model"));
    const std::optional<QDateTime> newest = co_await std::move(storing);
    auto mark = ControlBoardModelRepository::offline().updateServerSyncDate(newest);
    co_await std::move(mark);
    qCInfo(lcData) << "Control board models pulled";
}

QCoro::Task<qint64> ControlBoardModelService::pullOne(ControlBoardModelApiDTO model, Tx *tx)
{
    ControlBoardModelOfflineRepository offline = ControlBoardModelRepository::offline();
    bool known = co_await offline.existsFromServer(model.documentId(), tx);
    if (!known)
        known = co_await offline.existsByBoardId(model.externalCode(), tx);
    qint64 id = 0;
    if (known)
        id = co_await offline.updateFromServer(std::move(model), tx);
    else
        id = co_await offline.createFromServer(std::move(model), tx);
    co_return id;
}
