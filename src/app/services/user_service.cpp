#include "services/user_service.h"

#include "core/utils/logging.h"
#include "repositories/user_repository/user_repository.h"

QCoro::Task<User> UserService::findMe()
{
    qCInfo(lcAuth) << "Finding the current user";
    const UserDbDTO me = co_await UserRepository::offline().findMe();
    User user = User::fromDTO(me);
    qCDebug(lcAuth) << "Current user fetched";
    co_return user;
}

QCoro::Task<qint64> UserService::pullOne(UserApiDTO user)
{
    return pullOne(std::move(user), nullptr);
}

QCoro::Task<qint64> UserService::pullOne(UserApiDTO user, Tx *tx)
{
    UserOfflineRepository offline = UserRepository::offline();
    const bool exists = co_await offline.exists(user.email(), tx);
    qint64 id = 0;
    if (exists)
        id = co_await offline.updateFromServer(std::move(user), tx);
    else
        id = co_await offline.createFromServer(std::move(user), tx);
    co_return id;
}

QCoro::Task<void> UserService::deleteMe()
{
    qCInfo(lcAuth) << "Deleting the current user";
    // Fails at once when no user is signed in here.
    [[maybe_unused]] const UserDbDTO me = co_await UserRepository::offline().findMe();
    co_await UserRepository::online().deleteMe();
    co_await UserRepository::offline().deleteMe();
    qCDebug(lcAuth) << "Current user deleted";
}
