// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/gateway_dao.h"

// Reduces gateway records from the backend to the columns that may be written: an insert leaves
// the board model out, while an update stores it with the backend's change time, clears the soft
// delete and touches no other column.
GatewayDao::GatewayDao(AppDatabase &db)
    : TableDao(db, db.gateways())
{
}

GatewaysCompanion GatewayDao::serverInsertValues(const GatewaysCompanion &record) const
{
    GatewaysCompanion values = GatewaysCompanion::fromServer(record, m_db.now());
    values.controlBoardModel = Value<qint64>::absent();
    return values;
}

QCoro::Task<qint64> GatewayDao::updateFromServer(GatewaysCompanion record, Tx *tx)
{
    GatewaysCompanion c;
    c.updatedAtServer = record.updatedAtServer;
    c.isDeleted = false;
    c.controlBoardModel = record.controlBoardModel;
    co_return co_await updateServerRow(record.id, std::move(c), "GatewayDao::updateFromServer", tx);
}
