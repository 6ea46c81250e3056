// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/gateway_service.h"

#include "core/utils/logging.h"
#include "repositories/gateway_repository/gateway_repository.h"
#include "repositories/repository_support.h"
#include "services/pull_loop.h"

// Fetches one page of gateways from the backend, stores it locally and returns the same page to
// the caller. The items are stored through pullOne in a single transaction, and a failure there is
// logged and fails the whole call, so a list is returned only once its gateways are stored.
QCoro::Task<std::vector<GatewaySimple>> GatewayService::findAll(FindAllRequest request)
{
    qCInfo(lcData).noquote() << QStringLiteral("Fetching all gateways with request: ") + request.toQuery();
    const FindAllResponse<GatewaySimpleApiDTO> page = co_await GatewayRepository::online().findAll(request);
    std::exception_ptr failure;
    try {
        co_await RepositorySupport::db().transaction([this, &page](Tx &tx) -> QCoro::Task<void> {
            for (const GatewaySimpleApiDTO &item : page.data)
                co_await pullOne(item.toRelation(), &tx);
        });
    } catch (...) {
        // The exception is kept so that it can be described in the log and then passed on with its
        // original type.
        failure = std::current_exception();
    }
    if (failure) {
        qCCritical(lcData).noquote() << QStringLiteral("Error pulling gateways into local storage: ")
                + PullLoop::describe(failure);
        std::rethrow_exception(failure);
    }
    // The result is built from the backend's page, not read back from the database; the local ids
    // that pullOne returns are not used.
    std::vector<GatewaySimple> out;
    for (const GatewaySimpleApiDTO &item : page.data)
        out.push_back(GatewaySimple::fromDTO(item));
    co_return out;
}

QCoro::Task<qint64> GatewayService::pullOne(GatewayRelationApiDTO gateway, Tx *tx)
{
    co_return co_await GatewayRepository::offline().storeFromServer(std::move(gateway), tx);
}
