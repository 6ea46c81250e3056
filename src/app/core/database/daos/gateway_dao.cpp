#include "core/database/daos/gateway_dao.h"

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
    const qint64 id = requireId(record.id, "GatewayDao::updateFromServer");
    GatewaysCompanion c;
    c.updatedAtServer = record.updatedAtServer;
    c.isDeleted = false;
    c.controlBoardModel = record.controlBoardModel;
    co_await updateById(m_table, std::move(c), id, tx);
    co_return id;
}
