#include "repositories/user_repository/user_repository.h"

#include "core/database/daos/all_daos.h"
#include "core/exceptions/custom_exception.h"
#include "repositories/repository_support.h"
#include "services/app_service.h"

using namespace RepositorySupport;

QCoro::Task<UserApiDTO> UserOnlineRepository::findOne(QString documentId)
{
    const HttpResponse response = co_await http().get(withId(QStringLiteral("/users"), documentId));
    co_return UserApiDTO::fromJson(object(response.data, QStringLiteral("user")));
}

QCoro::Task<void> UserOnlineRepository::deleteMe()
{
    co_await http().del(QStringLiteral("/users/me"));
}

QCoro::Task<UserDbDTO> UserOfflineRepository::findMe(Tx *tx)
{
    const std::optional<QString> email = co_await service<AppService>().getCurrentUserEmail();
    if (!email)
        throw StorageNotFoundFailure(QStringLiteral("No current user email found in local storage."));
    AppDatabase &database = db();
    const auto row = co_await database.userDao().findOneBy(*email, database.user().email, tx);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("No user found in local database"));
    co_return UserDbDTO::fromDb(*row);
}

QCoro::Task<void> UserOfflineRepository::deleteMe()
{
    const UserDbDTO me = co_await findMe();
    co_await db().userDao().deleteOne(me.id());
}

QCoro::Task<bool> UserOfflineRepository::exists(QString email, Tx *tx)
{
    AppDatabase &database = db();
    const auto row = co_await database.userDao().findOneBy(email, database.user().email, tx);
    co_return row.has_value();
}

QCoro::Task<qint64> UserOfflineRepository::createFromServer(UserApiDTO dto, Tx *tx)
{
    co_return co_await db().userDao().insertFromServer(dto.toDb(), tx);
}

QCoro::Task<qint64> UserOfflineRepository::updateFromServer(UserApiDTO dto, Tx *tx)
{
    co_return co_await db().userDao().updateFromServer(dto.toDb(), tx);
}
