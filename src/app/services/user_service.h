// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/user_api_dto.h"
#include "models/entities/user.h"

#include <QCoro/QCoroTask>

/// The signed-in user, always read from the local database by the e-mail
/// that sign-in stores; the backend is reached only to store a user received
/// from it and to delete the account.
class UserService {
public:
    virtual ~UserService() = default;

    /// The current user. Fails with StorageNotFoundFailure when no e-mail is
    /// stored and with DbNotFoundFailure when no local row has it.
    virtual QCoro::Task<User> findMe();
    /// Stores a user received from the backend (matched by e-mail); returns its local id.
    virtual QCoro::Task<qint64> pullOne(UserApiDTO user);
    /// The same inside the caller's transaction `tx`.
    virtual QCoro::Task<qint64> pullOne(UserApiDTO user, Tx *tx);
    /// Deletes the account on the backend, then the local user with its
    /// memories and entries. Nothing local is deleted when the backend fails.
    virtual QCoro::Task<void> deleteMe();
};
