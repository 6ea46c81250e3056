#include "repositories/gateway_repository/gateway_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "repositories/repository_support.h"
#include "services/gateway_service.h"
#include "services/pull_loop.h"

#include <stdexcept>

using namespace RepositorySupport;

QCoro::Task<FindAllResponse<GatewaySimpleApiDTO>> GatewayOnlineRepository::findAll(FindAllRequest request)
{
    const HttpResponse response = co_await http().get(QStringLiteral("/gateways"), query(request));
    FindAllResponse<GatewaySimpleApiDTO> page =
        FindAllResponse<GatewaySimpleApiDTO>::fromJson(object(response.data, QStringLiteral("gateways")));
    for (GatewaySimpleApiDTO &item : page.data) {
        std::exception_ptr failure;
        qint64 localId = 0;
        try {
            localId = co_await service<GatewayService>().pullOne(item.toRelation());
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            throw std::runtime_error(("Failed to pull gateway with id " + QString::number(item.id()) + ": "
                                      + PullLoop::describe(failure))
                                         .toStdString());
        item = item.copyWith(localId);
    }
    co_return page;
}

QCoro::Task<bool> GatewayOfflineRepository::existsFromServer(QString gatewayId, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.gatewayDao().findOneBy(gatewayId, database.gateways().gatewayId, tx);
    co_return row.has_value();
}

QCoro::Task<qint64> GatewayOfflineRepository::createFromServer(GatewayRelationApiDTO dto, Tx *tx)
{
    const std::optional<qint64> modelId =
        co_await ControlBoardModelRepository::offline().findIdByBoardId(dto.controlBoardModel().externalCode(), tx);
    co_return co_await db().gatewayDao().insertFromServer(dto.toDb(modelId), tx);
}

QCoro::Task<qint64> GatewayOfflineRepository::updateFromServer(GatewayRelationApiDTO dto, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.gatewayDao().findOneBy(dto.gatewayId(), database.gateways().gatewayId, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("Gateway with gatewayId ") + dto.gatewayId()
                                + QStringLiteral(" not found in local database."));
    const qint64 id = row->id;
    const std::optional<qint64> modelId =
        co_await ControlBoardModelRepository::offline().findIdByBoardId(dto.controlBoardModel().externalCode(), tx);
    co_return co_await database.gatewayDao().updateFromServer(
        dto.toDb(modelId).copyWith([id](GatewaysCompanion &c) { c.id = id; }), tx);
}
