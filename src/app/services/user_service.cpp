#include "services/user_service.h"

#include "core/utils/logging.h"
#include "repositories/user_repository/user_repository.h"

QCoro::Task<User> UserService::findMe()
{
    qCInfo(lcData) << "Fetching the current user";
    auto find = UserRepository::offline()->findMe();
    const UserDbDTO me = co_await std::move(find);
    qCDebug(lcData).noquote() << "Current user fetched:" << me.email();
    co_return User::fromDTO(me);
}

QCoro::Task<qint64> UserService::pullOne(UserApiDTO user)
{
    auto repository = UserRepository::offline();
    const bool known = co_await repository->exists(user.email());
    if (known)
        co_return co_await repository->updateFromServer(user);
    co_return co_await repository->createFromServer(user);
}

QCoro::Task<void> UserService::deleteMe()
{
    qCInfo(lcData) << "Deleting the current user";
    // Nothing goes, here or on the backend, unless the current user is known.
    auto find = UserRepository::offline()->findMe();
    const UserDbDTO me = co_await std::move(find);
    co_await UserRepository::online()->deleteMe();
    co_await UserRepository::offline()->deleteMe();
    qCDebug(lcData).noquote() << "Current user deleted:" << me.email();
}
