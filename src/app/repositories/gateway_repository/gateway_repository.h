// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/gateway_api_dto.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"
#include "repositories/repository_pair.h"

#include <QCoro/QCoroTask>

using GatewayAbstractRepository = AbstractRepository<class GatewayKind>;

/// The cloud gateways listed by the backend.
class GatewayOnlineRepository : public GatewayAbstractRepository {
public:
    /// GET /gateways with the page index and the "search" filter. Each item is
    /// stored locally (GatewayOfflineRepository::storeFromServer) and comes back with the local
    /// row id as `id`; the first item that cannot be stored ends the listing
    /// with "Failed to pull gateway with id <id>: <error>" (the ones before it
    /// stay stored).
    QCoro::Task<FindAllResponse<GatewaySimpleApiDTO>> findAll(FindAllRequest request);
};

/// Gateways in the local database, matched by their own gateway id.
class GatewayOfflineRepository : public GatewayAbstractRepository {
public:
    /// Updates the row of the gateway id, or inserts one; gives its id.
    QCoro::Task<qint64> storeFromServer(GatewayRelationApiDTO dto, Tx *tx = nullptr);
    QCoro::Task<bool> existsFromServer(QString gatewayId, Tx *tx = nullptr);
    QCoro::Task<qint64> createFromServer(GatewayRelationApiDTO dto, Tx *tx = nullptr);
    /// DbNotFoundFailure "Gateway with gatewayId <id> not found in local database."
    QCoro::Task<qint64> updateFromServer(GatewayRelationApiDTO dto, Tx *tx = nullptr);
};

using GatewayRepository = RepositoryPair<GatewayOnlineRepository, GatewayOfflineRepository>;
