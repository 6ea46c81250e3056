// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/daos/dao_base.h"

/// The users known on this device, found by e-mail; rows come from the
/// backend. Deleting a user also deletes that user's memories and entries.
class UserDao : public TableDao<UserTable> {
public:
    explicit UserDao(AppDatabase &db);

    /// Updates the user with the record's e-mail; gives its id, fails when there is none.
    QCoro::Task<qint64> updateFromServer(UserCompanion record, Tx *tx = nullptr);
    /// Hard-deletes the user, the user's memories (with their buttons and
    /// remote links) and entries (with their links), in one transaction.
    QCoro::Task<void> deleteOne(qint64 userId, Tx *tx = nullptr);

protected:
    /// Stores the record's e-mail as the username too; keeps back the
    /// backend's numeric id and the active flag, as inserts always have.
    UserCompanion serverInsertValues(const UserCompanion &record) const override;
};
