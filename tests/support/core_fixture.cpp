// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/core_fixture.h"

#include "core/localization/translation_cache_service.h"
#include "core/network/api_client.h"
#include "core/storage/preferences.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "services/locale_service.h"
#include "services/settings_service.h"
#include "support/test_env.h"

// Builds the application core for a test in three steps: the constructor starts the backend and
// registers Env with its address, registerCore() adds the client, storage and services, and
// registerAuth() adds the sign-in service. Preferences are cleared at both ends, so tests do not
// see each other's values.
CoreHarness::CoreHarness()
{
    // Started before its base URL is read for Env below.
    backend.start();
    container->registerSingleton<Env>(std::make_unique<Env>(QHash<QString, QString>{{QStringLiteral("BASE_URL"), backend.baseUrl()}}));
    container->registerShared<CrashReporter>(crashes);
    Preferences::open()->clear();
}

CoreHarness::~CoreHarness()
{
    Preferences::open()->clear();
}

void CoreHarness::registerCore()
{
    container->registerSingleton<ApiClient>(ApiClient::create());
    const QString folder = cacheDir.filePath(QStringLiteral("translations"));
    container->registerLazySingleton<TranslationCacheService>(
        [folder] { return std::make_unique<TranslationCacheService>(folder); });
    auto store = std::make_unique<InMemorySecureStore>();
    // Kept for store(), which must not be called before registerCore(); the pointer does not own
    // the store.
    m_store = store.get();
    // A closure holding a unique_ptr could not be copied, so a shared holder carries it. The
    // factory moves the store out, so it can supply it only once.
    auto storage = std::make_shared<std::unique_ptr<SecureStore>>(std::move(store));
    container->registerLazySingleton<SecureStorageService>(
        [storage] { return std::make_unique<SecureStorageService>(std::move(*storage)); });
    container->registerLazySingleton<AppService>([] { return std::make_unique<AppService>(); });
    container->registerLazySingleton<LocaleService>([] { return std::make_unique<LocaleService>(); });
    container->registerLazySingleton<SettingsService>([] { return std::make_unique<SettingsService>(); });
}

void CoreHarness::registerAuth()
{
    // Returns after initialize has finished, before the wait for the sign-in check begins.
    TestEnv::run(container->registerSingletonAsync<AuthService>(&AuthService::initialize));
    // The initial sign-in check runs once the first frame is out (at once
    // where no window holds the gate); its status is what tests start from.
    TestEnv::waitUntil([] { return service<AuthService>().initialCheckDone(); });
}
