// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/daos/dao_base.h"

/// Board models with their settings, found by external code (the board
/// identifier). Rows come from the backend only. Sync key "control-board-models".
class ControlBoardModelDao : public SyncedTableDao<ControlBoardModelTable> {
public:
    explicit ControlBoardModelDao(AppDatabase &db);

    /// Updates the row with the record's external code; gives its id, fails when there is none.
    QCoro::Task<qint64> updateFromServer(ControlBoardModelCompanion record, Tx *tx = nullptr);

protected:
    /// The backend's times are not stored for models.
    ControlBoardModelCompanion serverInsertValues(const ControlBoardModelCompanion &record) const override;
};
