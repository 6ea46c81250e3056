/*
 * Keeps the user rows of the local database, with the current user decided by the e-mail that
 * AppService stores. Finding that user takes two steps, first the stored e-mail and then the row
 * that has it, and deleting builds on the same lookup to learn the local id. Records from the
 * backend are converted with toDb and handed to the user DAO.
 */
#include "repositories/user_repository/user_offline_repository.h"

#include "core/database/app_database.h"
#include "core/database/daos/user_dao.h"
#include "core/di/service_container.h"
#include "core/exceptions/custom_exception.h"
#include "services/app_service.h"

QCoro::Task<UserDbDTO> UserOfflineRepository::findMe()
{
    const std::optional<QString> email = co_await service<AppService>().getCurrentUserEmail();
    if (!email)
        throw StorageNotFoundFailure(QStringLiteral("No current user email found in local storage."));
    auto &db = service<AppDatabase>();
    auto find = db.userDao().findOneBy(*email, db.user().email);
    const std::optional<UserData> row = co_await std::move(find);
    if (!row)
        throw DbNotFoundFailure(QStringLiteral("No user found in local database"));
    co_return UserDbDTO::fromDb(*row);
}

QCoro::Task<void> UserOfflineRepository::deleteMe()
{
    // When findMe throws, nothing has been deleted yet and the failure goes to the caller. The
    // stored e-mail is not cleared here.
    const UserDbDTO me = co_await findMe();
    co_await service<AppDatabase>().userDao().deleteOne(me.id());
}

QCoro::Task<bool> UserOfflineRepository::exists(QString email)
{
    auto &db = service<AppDatabase>();
    auto find = db.userDao().findOneBy(email, db.user().email);
    const std::optional<UserData> row = co_await std::move(find);
    co_return row.has_value();
}

QCoro::Task<qint64> UserOfflineRepository::createFromServer(UserApiDTO user)
{
    co_return co_await service<AppDatabase>().userDao().insertFromServer(user.toDb());
}

QCoro::Task<qint64> UserOfflineRepository::updateFromServer(UserApiDTO user)
{
    co_return co_await service<AppDatabase>().userDao().updateFromServer(user.toDb());
}
