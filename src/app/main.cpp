// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main.h"

#include "app/app.h"
#include "app/app_startup.h"
#include "core/config/first_frame_gate.h"
#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "core/storage/app_folders.h"
#include "core/storage/profile_lock.h"
#include "core/theme/theme_fonts.h"
#include "core/utils/async.h"
#include "platform/deep_links/platform_deep_links.h"
#include "platform/plugin_registrant.h"
#include "platform/quit_signals/quit_signals.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>

int appMain(QGuiApplication &application)
{
    QCoreApplication::setOrganizationName(QStringLiteral("OrvApp"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvApp"));
    // Closing the last window ends the process; so does a session's end (or
    // Ctrl-C), which closes the windows the same way.
    application.setQuitOnLastWindowClosed(true);
    const QuitSignals quitSignals;
#ifdef QT_NO_DEBUG
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*.debug=false"));
#endif

    // One running program per profile.
    std::unique_ptr<ProfileLock> profileLock;
    try {
        profileLock = std::make_unique<ProfileLock>(AppFolders::dataFolder());
    } catch (const std::exception &) {
        // No data folder at all: the database names that failure.
    }
    const bool anotherRuns = profileLock && profileLock->heldByAnother();
    PlatformDeepLinks::Instance instance = PlatformDeepLinks::Instance::unknown;
    if (anotherRuns)
        instance = PlatformDeepLinks::Instance::later;
    else if (profileLock && profileLock->held())
        instance = PlatformDeepLinks::Instance::first;
    // Work that start-up begins and its first frame does not need (the
    // network) waits for that frame.
    if (!anotherRuns)
        FirstFrameGate::hold();
    // A later start hands its link to the running instance and ends here,
    // before any window exists.
    PlatformDeepLinks::Startup links = PlatformDeepLinks::create(application.arguments(), instance);
    if (links.forwarded)
        return 0;
    // A start that could not hand over to a running instance (another
    // session on the same profile) says so and touches nothing of the
    // profile: its database and files belong to the running one.
    if (anotherRuns) {
        QQmlApplicationEngine engine;
        AppStartup::showAlreadyRunning(engine);
        return application.exec();
    }
    // The fonts' set-up runs beside the rest of the start-up.
    ThemeFonts::prepare();
    qml_register_types_OrvApp();

    PluginRegistrant::registerAll(PluginRegistrant::plugins(std::move(links.source)));

    // The root object outlives the engine's windows that show it.
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    fireAndForget(AppStartup::run(engine, app));
    const int code = application.exec();
    // However the run ended (its window closed, the session's end), the
    // statements already issued run and the database's file is closed whole.
    ServiceContainer &services = ServiceContainer::instance();
    if (services.isRegistered<AppDatabase>())
        services.get<AppDatabase>().close();
    return code;
}
