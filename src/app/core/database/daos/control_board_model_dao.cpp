// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/daos/control_board_model_dao.h"

// Stores the board models received from the server, finding the row to update by its external code
// rather than by id; neither its inserts nor its updates write the server's times.
ControlBoardModelDao::ControlBoardModelDao(AppDatabase &db)
    : SyncedTableDao(db, db.controlBoardModel(), QStringLiteral("control-board-models"))
{
}

ControlBoardModelCompanion ControlBoardModelDao::serverInsertValues(const ControlBoardModelCompanion &record) const
{
    ControlBoardModelCompanion values = ControlBoardModelCompanion::fromServer(record, m_db.now());
    // An absent value leaves its column out of the INSERT, whatever fromServer took from the
    // record.
    values.createdAtServer = Value<QDateTime>::absent();
    values.updatedAtServer = Value<QDateTime>::absent();
    return values;
}

QCoro::Task<qint64> ControlBoardModelDao::updateFromServer(ControlBoardModelCompanion record, Tx *tx)
{
    ControlBoardModelCompanion c;
    c.settings = record.settings;
    c.name = record.name;
    // Set whatever the record says, so a soft-deleted model comes back when the server sends an
    // update for it.
    c.isDeleted = false;
    co_return co_await updateByKey(
        record.externalCode, m_table.externalCode, std::move(c),
        "ControlBoardModelDao::updateFromServer: the record carries no external code", [](const QString &code) {
            return "ControlBoardModelDao::updateFromServer: no board model has the external code " + code.toStdString();
        },
        tx);
}
