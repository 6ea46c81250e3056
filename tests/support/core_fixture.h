// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/config/app_crashlytics.h"
#include "core/config/env.h"
#include "core/di/service_container.h"
#include "core/config/recording_crash_reporter.h"
#include "platform/secure_storage/secure_store.h"
#include "support/auth_backend.h"
#include "support/test_backend.h"

#include <QTemporaryDir>

#include <memory>

class InMemorySecureStore;

/// The application core on a fresh container for one test: the test backend
/// with the account endpoints, the shared client pointed at it, an in-memory
/// secure store, a temporary translation cache, a recording crash reporter
/// and clean preferences. `UserService` is registered by the caller (or
/// `registerServices(withAuth)` registers the default one).
class CoreHarness {
public:
    CoreHarness();
    ~CoreHarness();

    /// Registers the core rows (ApiClient, cache, secure store, AppService,
    /// LocaleService, SettingsService) in their order.
    void registerCore();
    /// Runs AuthService::initialize, registers it and waits for its initial
    /// sign-in check.
    void registerAuth();

    InMemorySecureStore &store() { return *m_store; }

    TestBackend backend;
    AuthBackend auth{backend};
    ScopedServiceContainer container;
    std::shared_ptr<RecordingCrashReporter> crashes = std::make_shared<RecordingCrashReporter>();
    QTemporaryDir cacheDir;

private:
    InMemorySecureStore *m_store = nullptr;
};
