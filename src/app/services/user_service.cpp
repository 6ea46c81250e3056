#include "services/user_service.h"

#include "core/exceptions/custom_exception.h"

// Placeholder until the local user store is part of the tree: the current
// user cannot be found, so the initial sign-in check ends signed out.
QCoro::Task<User> UserService::findMe()
{
    throw DbNotFoundFailure(QStringLiteral("No user found in local database"));
    co_return User(0, {}, {}, {}, {}, {}, Role::technician, false);
}

QCoro::Task<qint64> UserService::pullOne(UserApiDTO)
{
    throw DbNotFoundFailure(QStringLiteral("The local user store is not available"));
    co_return 0;
}

QCoro::Task<void> UserService::deleteMe()
{
    throw DbNotFoundFailure(QStringLiteral("No user found in local database"));
    co_return;
}
