// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/user_repository/user_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/db_forms/db_forms.h"
#include "repositories/repository_support.h"
#include "repositories/rest_resource.h"

using namespace RepositorySupport;

namespace {
// The name for list items is empty because only findOne and remove are called on this resource,
// and neither reads it.
const RestResource<UserApiDTO> kUsers(QStringLiteral("/users"), {}, QStringLiteral("user"));
}

// Not a coroutine itself: it hands on the resource's task, which owns the moved id. A refused id
// therefore throws when that task is awaited.
QCoro::Task<UserApiDTO> UserOnlineRepository::findOne(QString documentId)
{
    return kUsers.findOne(std::move(documentId));
}

// "me" takes the place of an id, so the resource builds "/users/me" from it.
QCoro::Task<void> UserOnlineRepository::deleteMe()
{
    return kUsers.remove(QStringLiteral("me"));
}

QCoro::Task<UserDbDTO> UserOfflineRepository::findByEmail(QString email, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.userDao().findOneBy(email, database.user().email, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("No user found in local database"));
    co_return DbForm<UserDbDTO>::fromDb(*row);
}

// Takes no transaction, unlike the other local methods, so a caller cannot pass its own to this
// delete.
QCoro::Task<void> UserOfflineRepository::deleteOne(qint64 id)
{
    co_await db().userDao().deleteOne(id);
}

// A missing row is an ordinary false here, while findByEmail throws for it.
QCoro::Task<bool> UserOfflineRepository::exists(QString email, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.userDao().findOneBy(email, database.user().email, tx);
    co_return row.has_value();
}

QCoro::Task<qint64> UserOfflineRepository::createFromServer(UserApiDTO dto, Tx *tx)
{
    co_return co_await db().userDao().insertFromServer(toDb(dto), tx);
}

QCoro::Task<qint64> UserOfflineRepository::updateFromServer(UserApiDTO dto, Tx *tx)
{
    co_return co_await db().userDao().updateFromServer(toDb(dto), tx);
}
