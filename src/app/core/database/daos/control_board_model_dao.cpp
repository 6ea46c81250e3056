#include "core/database/daos/control_board_model_dao.h"

ControlBoardModelDao::ControlBoardModelDao(AppDatabase &db)
    : SyncedTableDao(db, db.controlBoardModel(), QStringLiteral("control-board-models"))
{
}

QCoro::Task<qint64> ControlBoardModelDao::insertFromServer(ControlBoardModelCompanion record, Tx *tx)
{
    ControlBoardModelCompanion c;
    c.serverId = record.serverId;
    c.serverDocumentId = record.serverDocumentId;
    c.createdAtLocal = m_db.now();
    c.updatedAtLocal = m_db.now();
    c.externalCode = record.externalCode;
    c.settings = record.settings;
    c.name = record.name;
    co_return co_await insertRow(m_table, std::move(c), tx);
}

QCoro::Task<qint64> ControlBoardModelDao::updateFromServer(ControlBoardModelCompanion record, Tx *tx)
{
    if (!record.externalCode.present() || record.externalCode.isNull())
        throw DaoError("ControlBoardModelDao::updateFromServer: the record carries no external code");
    const QString code = *record.externalCode.value();
    ControlBoardModelCompanion c;
    c.settings = record.settings;
    c.name = record.name;
    c.isDeleted = false;
    co_await updateRows(m_table, std::move(c), m_table.externalCode.quoted() + QStringLiteral(" = ?"), sqlParams(code), tx);
    const std::optional<ControlBoardModelData> row = co_await findOneBy(code, m_table.externalCode, tx);
    if (!row)
        throw DaoError("ControlBoardModelDao::updateFromServer: no board model has the external code " + code.toStdString());
    co_return row->id;
}
