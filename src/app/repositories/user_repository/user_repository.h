// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/user_api_dto.h"
#include "models/database/dto/user_db_dto.h"
#include "repositories/repository_pair.h"

#include <QCoro/QCoroTask>

/// What the user stores have in common (nothing is called through it).
using UserAbstractRepository = AbstractRepository<class UserKind>;

/// Users on the backend.
class UserOnlineRepository : public UserAbstractRepository {
public:
    /// GET /users/<documentId>
    QCoro::Task<UserApiDTO> findOne(QString documentId);
    /// DELETE /users/me: the signed-in account.
    QCoro::Task<void> deleteMe();
};

/// Users known on this device, found by e-mail.
class UserOfflineRepository : public UserAbstractRepository {
public:
    /// The user with the e-mail; DbNotFoundFailure without a row.
    QCoro::Task<UserDbDTO> findByEmail(QString email, Tx *tx = nullptr);
    /// The user's row with everything that hangs on it.
    QCoro::Task<void> deleteOne(qint64 id);
    QCoro::Task<bool> exists(QString email, Tx *tx = nullptr);
    QCoro::Task<qint64> createFromServer(UserApiDTO dto, Tx *tx = nullptr);
    QCoro::Task<qint64> updateFromServer(UserApiDTO dto, Tx *tx = nullptr);
};

using UserRepository = RepositoryPair<UserOnlineRepository, UserOfflineRepository>;
