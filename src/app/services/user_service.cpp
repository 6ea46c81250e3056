// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/user_service.h"

#include "core/di/service_container.h"
#include "core/exceptions/custom_exception.h"
#include "core/utils/logging.h"
#include "repositories/user_repository/user_repository.h"
#include "services/app_service.h"
#include "services/pull_loop.h"

namespace {
/// The stored row of the e-mail that sign-in keeps.
QCoro::Task<UserDbDTO> storedMe()
{
    // The optional stays in this coroutine's frame across both awaits, so `*email` is still alive
    // while the repository looks the row up.
    const std::optional<QString> email = co_await service<AppService>().getCurrentUserEmail();
    if (!email)
        throw StorageNotFoundFailure(QStringLiteral("No current user email found in local storage."));
    co_return co_await UserRepository::offline().findByEmail(*email);
}
} // namespace

QCoro::Task<User> UserService::findMe()
{
    qCInfo(lcAuth) << "Finding the current user";
    const UserDbDTO me = co_await storedMe();
    User user = User::fromDTO(me);
    qCDebug(lcAuth) << "Current user fetched";
    co_return user;
}

QCoro::Task<qint64> UserService::pullOne(UserApiDTO user)
{
    // A plain function, not a coroutine: it hands on the other overload's task, with a null `tx`
    // for no caller's transaction.
    return pullOne(std::move(user), nullptr);
}

QCoro::Task<qint64> UserService::pullOne(UserApiDTO user, Tx *tx)
{
    UserOfflineRepository offline = UserRepository::offline();
    // Asked before `user` is moved away below, and with the same `tx`, so the look-up and the
    // write belong to one transaction when the caller has one.
    const bool exists = co_await offline.exists(user.email(), tx);
    co_return co_await PullLoop::storeRecord(offline, exists, std::move(user), tx);
}

QCoro::Task<void> UserService::deleteMe()
{
    qCInfo(lcAuth) << "Deleting the current user";
    // Fails at once when no user is signed in here.
    const UserDbDTO me = co_await storedMe();
    // The order matters: a failure thrown here leaves the coroutine before the local delete, so
    // the stored user remains.
    co_await UserRepository::online().deleteMe();
    co_await UserRepository::offline().deleteOne(me.id());
    qCDebug(lcAuth) << "Current user deleted";
}
