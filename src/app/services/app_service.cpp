// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/app_service.h"

#include "core/di/service_container.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "services/start_hint.h"
#include "core/utils/json_reader.h"
#include "core/utils/logging.h"

#include <QJsonDocument>

// The answer and the start hint are set together. A stored "false" in a lasting store returns
// false and sets the hint to true; in a store kept for this run only, the hint stays false.
QCoro::Task<bool> AppService::isFirstLaunch()
{
    auto &storage = service<SecureStorageService>();
    const std::optional<QString> stored = co_await storage.readValue(SecureKeys::firstLaunch);
    if (!stored) {
        // The entry is written before the hint changes, so a failed write reaches the caller with
        // the hint untouched.
        auto write = storage.writeValue(SecureKeys::firstLaunch, QStringLiteral("true"));
        co_await std::move(write);
        StartHint::setWelcomePassed(false);
        co_return true;
    }
    const bool first = *stored == QLatin1String("true");
    // The next start chooses its first page from this, before the keychain
    // answers; entries kept for this run only are gone by then.
    StartHint::setWelcomePassed(!first && !storage.store().keepsForThisRunOnly());
    co_return first;
}

QCoro::Task<void> AppService::setFirstLaunch(bool value)
{
    // These texts must match the "true" that isFirstLaunch compares with.
    const QString text = value ? QStringLiteral("true") : QStringLiteral("false");
    auto &storage = service<SecureStorageService>();
    co_await storage.writeValue(SecureKeys::firstLaunch, text);
    StartHint::setWelcomePassed(!value && !storage.store().keepsForThisRunOnly());
}

// A sign-in reads this before replacing it, to tell whether the same account was signed in last.
QCoro::Task<std::optional<QString>> AppService::getCurrentUserEmail()
{
    co_return co_await service<SecureStorageService>().readValue(SecureKeys::currentUser);
}

QCoro::Task<void> AppService::setCurrentUserEmail(QString email)
{
    co_await service<SecureStorageService>().writeValue(SecureKeys::currentUser, email);
}

QCoro::Task<QJsonObject> AppService::getAppProperties()
{
    const std::optional<QString> stored = co_await service<SecureStorageService>().readValue(SecureKeys::properties);
    // Only a missing entry gives the empty object; a stored empty text still goes to the parser.
    if (!stored)
        co_return QJsonObject();
    co_return JsonReader::parse(stored->toUtf8(), QStringLiteral("PROPERTIES")).object();
}

// Writes the given object whole, without merging in stored properties, so callers must pass every
// key they want kept.
QCoro::Task<void> AppService::setAppProperties(QJsonObject properties)
{
    const QString text = QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Compact));
    co_await service<SecureStorageService>().writeValue(SecureKeys::properties, text);
}
