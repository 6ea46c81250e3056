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
    if (co_await UserRepository::offline().exists(user.email(), tx))
        co_return co_await UserRepository::offline().updateFromServer(std::move(user), tx);
    co_return co_await UserRepository::offline().createFromServer(std::move(user), tx);
}

QCoro::Task<void> UserService::deleteMe()
{
    qCInfo(lcAuth) << "Deleting the current user";
    const UserDbDTO me = co_await UserRepository::offline().findMe();
    co_await UserRepository::online().deleteMe();
    co_await UserRepository::offline().deleteMe();
    qCDebug(lcAuth) << "Current user deleted:" << me.email();
}
