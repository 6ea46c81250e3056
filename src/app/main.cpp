#include "main.h"

#include "core/config/app_config.h"
#include "core/config/app_crashlytics.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "platform/plugin_registrant.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

#include <cstdio>

namespace {

const QUrl kMainWindow(QStringLiteral("qrc:/qt/qml/OrvApp/Main.qml"));
const QUrl kErrorWindow(QStringLiteral("qrc:/qt/qml/OrvApp/StartupError.qml"));

void showStartupError(QQmlApplicationEngine &engine, const QString &message)
{
    std::fprintf(stderr, "OrvApp could not start: %s\n", qPrintable(message));
    engine.setInitialProperties({{QStringLiteral("message"), message}});
    engine.load(kErrorWindow);
    if (engine.rootObjects().isEmpty()) {
        // Not even a window can be made: leave with the message printed above.
        QCoreApplication::exit(1);
    }
}

QCoro::Task<void> start(QQmlApplicationEngine &engine)
{
    try {
        co_await AppConfig::initialize(engine);
    } catch (...) {
        showStartupError(engine, AppCrashlytics::describe(std::current_exception()));
        co_return;
    }
    engine.load(kMainWindow);
    if (engine.rootObjects().isEmpty())
        showStartupError(engine, QStringLiteral("The main window could not be created."));
}

} // namespace

int appMain(QGuiApplication &application)
{
    QCoreApplication::setOrganizationName(QStringLiteral("OrvApp"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvApp"));
    application.setQuitOnLastWindowClosed(true);
#ifdef QT_NO_DEBUG
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*.debug=false"));
#endif

    PluginRegistrant::registerAll();

    QQmlApplicationEngine engine;
    // The application's QML module lives under qrc:/qt/qml; Qt 6.4 does not
    // search there by itself, and the kit's files import the module by name.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    fireAndForget(start(engine));
    return application.exec();
}
