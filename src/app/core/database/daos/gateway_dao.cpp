#include "core/database/daos/gateway_dao.h"

GatewayDao::GatewayDao(AppDatabase &db)
    : TableDao(db, db.gateways())
{
}

QCoro::Task<qint64> GatewayDao::insertFromServer(GatewaysCompanion record, Tx *tx)
{
    GatewaysCompanion c;
    c.serverId = record.serverId;
    c.serverDocumentId = record.serverDocumentId;
    c.createdAtLocal = m_db.now();
    c.updatedAtLocal = m_db.now();
    c.createdAtServer = record.createdAtServer;
    c.updatedAtServer = record.updatedAtServer;
    c.gatewayId = record.gatewayId;
    co_return co_await insertRow(m_table, std::move(c), tx);
}

QCoro::Task<qint64> GatewayDao::updateFromServer(GatewaysCompanion record, Tx *tx)
{
    const qint64 id = requireId(record.id, "GatewayDao::updateFromServer");
    GatewaysCompanion c;
    c.updatedAtServer = record.updatedAtServer;
    c.isDeleted = false;
    c.controlBoardModel = record.controlBoardModel;
    co_await updateById(m_table, std::move(c), id, tx);
    co_return id;
}
