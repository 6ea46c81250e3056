// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/gateway_api_dto.h"
#include "models/entities/gateway_simple.h"
#include "models/requests/find_all.h"

#include <QCoro/QCoroTask>

#include <vector>

/// The cloud gateways of the discovery list, read live from the backend
/// page by page and kept in the local gateways table.
class GatewayService {
public:
    /// One page (page index in `offset`, optional "search"), each gateway
    /// also stored locally; the gateways' own ids as `id`.
    QCoro::Task<std::vector<GatewaySimple>> findAll(FindAllRequest request);
    /// Stores one gateway, matched by its gatewayId; returns the local id.
    QCoro::Task<qint64> pullOne(GatewayRelationApiDTO gateway, Tx *tx = nullptr);
};
