// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/injection.h"
#include "core/config/env.h"
#include "core/di/service_container.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/plugin_registrant.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "platform/secure_storage/secure_store.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "support/auth_backend.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

// Makes the profile of a returning user for the start-up benchmark: run once
// in that profile's environment (its folders and its session bus, with the
// desktop's keyring running), it signs an account in through the program's
// own sign-in (against a test backend on 127.0.0.1) and passes the welcome
// page, as a technician did on an earlier day. The session is then where the
// program keeps it (the keychain: the tokens, the current user, the first
// start's flag) and the user's row is in the profile's database, written by
// the program's own code, whatever the format of either. It fails when the
// keychain could not be reached: the session would then last for this run only.
int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("OrvApp"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvApp"));
    const QString email = QStringLiteral("technician@orvapp.test");
    const QString password = QStringLiteral("Bench-2026");

    int status = 0;
    {
        TestBackend backend;
        backend.start();
        AuthBackend accounts(backend);
        accounts.addAccount(email, password);
        ScopedServiceContainer container;
        (*container).registerSingleton<Env>(
            std::make_unique<Env>(QHash<QString, QString>{{QStringLiteral("BASE_URL"), backend.baseUrl()}}));
        PluginRegistrant::registerAll(PluginRegistrant::plugins());
        try {
            TestEnv::run(configureDependencies());
            TestEnv::run(service<AuthService>().login({email, password}));
            TestEnv::run(service<AppService>().setFirstLaunch(false));
            // Read back as the next start reads it.
            const std::optional<QString> token = TestEnv::run(service<SecureStorageService>().readValue(SecureKeys::token));
            if (service<SecureStore>().keepsForThisRunOnly() || !token) {
                std::fprintf(stderr, "returning user: the keychain could not be reached; nothing is stored\n");
                status = 1;
            } else {
                std::printf("returning user %s signed in: session in the keychain, user row in the database\n",
                            qPrintable(email));
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "returning user: the sign-in failed: %s\n", e.what());
            status = 1;
        }
        TestEnv::drainEvents();
    }
    TestEnv::drainEvents();
    return status;
}
