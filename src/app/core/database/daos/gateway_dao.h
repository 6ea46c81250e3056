#pragma once

#include "core/database/daos/dao_base.h"

/// The cloud gateways, found by gateway identifier; rows come from the backend.
class GatewayDao : public TableDao<GatewaysTable> {
public:
    explicit GatewayDao(AppDatabase &db);

    QCoro::Task<qint64> insertFromServer(GatewaysCompanion record, Tx *tx = nullptr);
    /// Updates the row with the record's id (required) and gives that id.
    QCoro::Task<qint64> updateFromServer(GatewaysCompanion record, Tx *tx = nullptr);
};
