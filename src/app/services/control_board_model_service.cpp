#include "services/control_board_model_service.h"

#include "core/di/service_container.h"
#include "core/utils/logging.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "services/pull_loop.h"

QCoro::Task<ControlBoardModel> ControlBoardModelService::findOneByBoardId(QString boardId)
{
    qCInfo(lcData).noquote() << QStringLiteral("Finding control board model with boardId: ") + boardId;
    const ControlBoardModelDbDTO model = co_await ControlBoardModelRepository::offline().findOneByBoardId(boardId);
    co_return ControlBoardModel::fromDTO(model);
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
    PullLoop::NewestMark newest;
    for (const ControlBoardModelSimpleApiDTO &item : items) {
        newest.note(item);
        std::exception_ptr failure;
        try {
            const ControlBoardModelApiDTO model =
                co_await ControlBoardModelRepository::online().findOneByBoardId(item.externalCode());
            co_await pullOne(model);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            newest.failed();
            qCCritical(lcData).noquote() << QStringLiteral("Failed to pull control board model ") + item.externalCode()
                    + QStringLiteral(": ") + PullLoop::describe(failure);
        }
    }
    auto mark = ControlBoardModelRepository::offline().updateServerSyncDate(newest.value());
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
