// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/daos/dao_base.h"

/// The cloud gateways, found by gateway identifier; rows come from the backend.
class GatewayDao : public TableDao<GatewaysTable> {
public:
    explicit GatewayDao(AppDatabase &db);

    /// Updates the row with the record's id (required) and gives that id.
    QCoro::Task<qint64> updateFromServer(GatewaysCompanion record, Tx *tx = nullptr);

protected:
    /// The board model is stored by the next update only, as it always was.
    GatewaysCompanion serverInsertValues(const GatewaysCompanion &record) const override;
};
