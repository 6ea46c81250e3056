// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/gateway_repository/gateway_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/control_board_model_repository/control_board_model_repository.h"
#include "repositories/db_forms/db_forms.h"
#include "repositories/repository_support.h"
#include "repositories/rest_resource.h"

#include <stdexcept>

using namespace RepositorySupport;

// Pulls a page of gateways from the backend and stores every item in the local database before the
// page is handed on. storeFromServer looks up the gateway's own id and routes to an update or an
// insert; both paths first resolve the control board model's external code to a local model id.
// The offline methods pass their optional transaction down to each call they make, while the
// listing gives none, so its items are stored one by one.
QCoro::Task<FindAllResponse<GatewaySimpleApiDTO>> GatewayOnlineRepository::findAll(FindAllRequest request)
{
    static const RestResource<GatewaySimpleApiDTO> gateways(QStringLiteral("/gateways"), QStringLiteral("gateways"));
    FindAllResponse<GatewaySimpleApiDTO> page = co_await gateways.findAll(std::move(request));
    for (GatewaySimpleApiDTO &item : page.data) {
        std::exception_ptr failure;
        qint64 localId = 0;
        try {
            localId = co_await GatewayRepository::offline().storeFromServer(item.toRelation());
        } catch (...) {
            failure = std::current_exception();
        }
        // Thrown outside the handler, with the original error folded into the text whatever its
        // type was. The id in the message is still the backend's, because the local id is only put
        // in after a successful store.
        if (failure)
            throw std::runtime_error(("Failed to pull gateway with id " + QString::number(item.id()) + ": "
                                      + describeFailure(failure))
                                         .toStdString());
        item = item.copyWith(localId);
    }
    co_return page;
}

QCoro::Task<qint64> GatewayOfflineRepository::storeFromServer(GatewayRelationApiDTO dto, Tx *tx)
{
    // Lookup and write get the same tx, so within a transaction a gateway inserted a moment ago is
    // found again and updated.
    const bool known = co_await existsFromServer(dto.gatewayId(), tx);
    if (known)
        co_return co_await updateFromServer(std::move(dto), tx);
    co_return co_await createFromServer(std::move(dto), tx);
}

QCoro::Task<bool> GatewayOfflineRepository::existsFromServer(QString gatewayId, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.gatewayDao().findOneBy(gatewayId, database.gateways().gatewayId, tx);
    co_return row.has_value();
}

QCoro::Task<qint64> GatewayOfflineRepository::createFromServer(GatewayRelationApiDTO dto, Tx *tx)
{
    // An empty result does not stop the insert here; the optional goes to toDb as it is.
    const std::optional<qint64> modelId =
        co_await ControlBoardModelRepository::offline().findIdByBoardId(dto.controlBoardModel().externalCode(), tx);
    co_return co_await db().gatewayDao().insertFromServer(toDb(dto, modelId), tx);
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
    // toDb is given no local row id, so the one found above is put into the record to aim the
    // update at that row.
    co_return co_await database.gatewayDao().updateFromServer(
        toDb(dto, modelId).copyWith([id](GatewaysCompanion &c) { c.id = id; }), tx);
}
