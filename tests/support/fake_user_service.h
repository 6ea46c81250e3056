// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/di/service_container.h"
#include "core/exceptions/custom_exception.h"
#include "services/app_service.h"
#include "services/user_service.h"

#include <QHash>

/// Keeps "local" users in memory, found by the stored current e-mail like the
/// real service (for sign-in tests that need no database).
class FakeUserService : public UserService {
public:
    QCoro::Task<User> findMe() override
    {
        const std::optional<QString> email = co_await service<AppService>().getCurrentUserEmail();
        if (!email)
            throw StorageNotFoundFailure(QStringLiteral("No current user email found in local storage."));
        if (!ids.contains(*email))
            throw DbNotFoundFailure(QStringLiteral("No user found in local database"));
        co_return User(ids.value(*email), QStringLiteral("Ada"), QStringLiteral("Rossi"), *email, {}, {},
                       Role::technician, true);
    }
    QCoro::Task<qint64> pullOne(UserApiDTO user) override
    {
        ++pulls;
        if (!ids.contains(user.email()))
            ids.insert(user.email(), ids.size() + 1);
        co_return ids.value(user.email());
    }
    QCoro::Task<void> deleteMe() override { co_return; }

    QHash<QString, qint64> ids;
    int pulls = 0;
};
