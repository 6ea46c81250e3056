#include "main.h"

#include "app/app.h"
#include "app/app_startup.h"
#include "core/config/first_frame_gate.h"
#include "core/presentation/kit_icon.h"
#include "core/storage/app_folders.h"
#include "core/storage/profile_lock.h"
#include "core/theme/theme_fonts.h"
#include "core/utils/async.h"
#include "platform/deep_links/platform_deep_links.h"
#include "platform/plugin_registrant.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QStandardPaths>

#include <future>

// Generated with the QML module: registers its C++ types with the QML type
// system. The engine's loader thread calls it when a file first imports the
// module, unless the module's types are registered already.
void qml_register_types_OrvApp();

int appMain(QGuiApplication &application)
{
    QCoreApplication::setOrganizationName(QStringLiteral("OrvApp"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvApp"));
    // Closing the last window ends the process.
    application.setQuitOnLastWindowClosed(true);
#ifdef QT_NO_DEBUG
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*.debug=false"));
#endif

    // A later start hands its link to the running instance and ends here,
    // before any window exists.
    PlatformDeepLinks::Startup links = PlatformDeepLinks::create(application.arguments());
    if (links.forwarded)
        return 0;
    // A start that could not hand over to a running instance (another
    // session on the same profile) says so and touches nothing of the
    // profile: its database and files belong to the running one.
    std::unique_ptr<ProfileLock> profileLock;
    try {
        profileLock = std::make_unique<ProfileLock>(AppFolders::dataFolder());
    } catch (const std::exception &) {
        // No data folder at all: the database names that failure.
    }
    if (profileLock && profileLock->heldByAnother()) {
        QQmlApplicationEngine engine;
        AppStartup::showAlreadyRunning(engine);
        return application.exec();
    }
    // The fonts' set-up runs beside the rest of the start-up.
    ThemeFonts::prepare();
    // So does the registration of the module's types, which would otherwise
    // run on the engine's loader thread, the longest path to the first frame.
    // It ends before the main window's loading starts: the loader takes a
    // module it finds registered as complete.
    std::future<void> moduleTypes = std::async(std::launch::async, qml_register_types_OrvApp);

    // Pictures drawn in an earlier run are read back, not drawn again.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty())
        KitIcon::setPictureFolder(cache + QStringLiteral("/pictures"));

    // Network work that start-up begins goes out after the first frame.
    FirstFrameGate::hold();
    PluginRegistrant::registerAll(PluginRegistrant::plugins(std::move(links.source)));

    // The root object outlives the engine's windows that show it.
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    moduleTypes.wait();
    fireAndForget(AppStartup::run(engine, app));
    return application.exec();
}
