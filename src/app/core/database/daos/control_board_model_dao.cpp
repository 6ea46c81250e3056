#include "core/database/daos/control_board_model_dao.h"

ControlBoardModelDao::ControlBoardModelDao(AppDatabase &db)
    : SyncedTableDao(db, db.controlBoardModel(), QStringLiteral("control-board-models"))
{
}

ControlBoardModelCompanion ControlBoardModelDao::serverInsertValues(const ControlBoardModelCompanion &record) const
{
    ControlBoardModelCompanion values = ControlBoardModelCompanion::fromServer(record, m_db.now());
    values.createdAtServer = Value<QDateTime>::absent();
    values.updatedAtServer = Value<QDateTime>::absent();
    return values;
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
