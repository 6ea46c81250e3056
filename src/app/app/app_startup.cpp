// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app_startup.h"

#include "app/app.h"
#include "app/app_config.h"
#include "core/config/app_crashlytics.h"
#include "core/config/first_frame_gate.h"
#include "core/localization/translations_loader.h"
#include "core/localization/translator.h"
#include "core/theme/theme_fonts.h"
#include "core/utils/async.h"
#include "navigation/app_router.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>
#include <utility>

namespace {
const QUrl kMainWindow(QStringLiteral("qrc:/qt/qml/OrvApp/Main.qml"));
const QUrl kErrorWindow(QStringLiteral("qrc:/qt/qml/OrvApp/StartupError.qml"));
// The kit's text field: the first page that a technician reaches next (the
// sign-in, a search) imports Qt Quick Controls through it.
const QUrl kFirstControlsUser(QStringLiteral("qrc:/qt/qml/OrvApp/CustomTextField.qml"));

/// Reads and compiles `page` (its imports too) on the engine's loader thread.
void compileOnLoaderThread(QQmlEngine *engine, const QUrl &page)
{
    auto *component = new QQmlComponent(engine, page, QQmlComponent::Asynchronous, engine);
    if (!component->isLoading()) {
        component->deleteLater();
        return;
    }
    QObject::connect(component, &QQmlComponent::statusChanged, component, [component](QQmlComponent::Status status) {
        if (status != QQmlComponent::Loading)
            component->deleteLater();
    });
}

/// Once the first frame is drawn, Qt Quick Controls (which the window and the
/// first pages do without) is read and registered on the engine's loader
/// thread, so that the first page that uses it does not wait for it. Behind
/// the splash that is the start page, compiled while the keychain answers;
/// the pages after it (`later`) wait for it to be drawn.
QCoro::Task<void> loadAfterFirstFrame(QPointer<QQmlEngine> engine, QList<QUrl> pages, QList<QUrl> later)
{
    co_await FirstFrameGate::passed();
    if (engine) {
        for (const QUrl &page : pages)
            compileOnLoaderThread(engine, page);
    }
    if (later.isEmpty())
        co_return;
    co_await FirstFrameGate::startPageShown();
    if (engine) {
        for (const QUrl &page : later)
            compileOnLoaderThread(engine, page);
    }
}

/// Until the router has settled its first navigation, so that the window is
/// made with its first page. Choosing it asks nothing outside the process
/// (the start's hint, not the keychain, which is asked after the first frame).
QCoro::Task<void> firstPageChosen(QPointer<AppRouter> router)
{
    while (router && !router->isIdle())
        co_await qCoro(router.data(), &AppRouter::idleChanged);
}

/// Opens the start page's gate with the first frame after the splash has
/// left the router's stack (for whichever page took its place).
void releaseStartPageOnceShown(QPointer<AppRouter> router, QPointer<QQuickWindow> window)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(router, &AppRouter::stackChanged, router, [connection, router, window] {
        if (router->currentName() == Routes::SplashRoute)
            return;
        QObject::disconnect(*connection);
        FirstFrameGate::releaseStartPageOnNextFrame(window);
    });
}

void showErrorWindow(QQmlApplicationEngine &engine, const QVariantMap &properties)
{
    engine.setInitialProperties(properties);
    const int before = int(engine.rootObjects().size());
    engine.load(kErrorWindow);
    if (engine.rootObjects().size() == before)
        QCoreApplication::exit(1);
}
} // namespace

void AppStartup::showError(QQmlApplicationEngine &engine, const QString &message)
{
    std::fprintf(stderr, "OrvApp could not start: %s\n", qPrintable(message));
    showErrorWindow(engine, {{QStringLiteral("message"), message}});
}

void AppStartup::showAlreadyRunning(QQmlApplicationEngine &engine)
{
    AppConfig::bindToolkit(engine);
    // The packaged texts of the saved (or the system's) language: the
    // translation cache belongs to the running instance.
    Translator &translator = Translator::instance();
    translator.initialize();
    try {
        translator.setTranslations(TranslationsLoader::loadPackaged(TranslationsLoader::kPackagedFolder, translator.locale()));
    } catch (const std::exception &) {
        translator.setTranslations(TranslationsLoader::loadPackaged(TranslationsLoader::kPackagedFolder, Languages::kFallback));
    }
    const QString heading = Translations::tr(QStringLiteral("core.startup.already_running.title"));
    const QString message = Translations::tr(QStringLiteral("core.startup.already_running.message"));
    std::fprintf(stderr, "%s\n%s\n", qPrintable(heading), qPrintable(message));
    ThemeFonts::load();
    showErrorWindow(engine, {{QStringLiteral("heading"), heading}, {QStringLiteral("message"), message}});
}

QCoro::Task<void> AppStartup::run(QQmlApplicationEngine &engine, std::unique_ptr<App> &app)
{
    // The main window's QML (its imports, their types and the pages' common
    // parts) is read and compiled on the engine's loader thread while the
    // rest of the start-up runs here; load() below finds it compiled.
    AppConfig::bindToolkit(engine);
    const QQmlComponent preload(&engine, kMainWindow, QQmlComponent::Asynchronous);
    try {
        co_await AppConfig::initialize(engine);
        app = App::fromContainer();
        app->start();
        co_await firstPageChosen(app->router());
    } catch (...) {
        app.reset();
        FirstFrameGate::release();
        ThemeFonts::load();
        showError(engine, AppCrashlytics::describe(std::current_exception()));
        co_return;
    }
    // The theme's fonts, before any window (the error window above too) is
    // made; their platform set-up has run meanwhile (ThemeFonts::prepare).
    ThemeFonts::load();
    engine.load(kMainWindow);
    if (engine.rootObjects().isEmpty()) {
        FirstFrameGate::release();
        showError(engine, QStringLiteral("The main window could not be created."));
        co_return;
    }
    // The network work start-up began goes out once the window is drawn.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    FirstFrameGate::releaseOnFirstFrame(window);
    QList<QUrl> next{kFirstControlsUser};
    QList<QUrl> later;
    const RouteDefinition *initial = RouteTable::application().initialRoute();
    if (app->router()->currentName() == Routes::SplashRoute) {
        // Behind the splash the network waits longer: for the page that
        // takes the splash's place to be drawn. That page is compiled first,
        // the text field of the pages after it once it is drawn.
        FirstFrameGate::holdForStartPage();
        releaseStartPageOnceShown(app->router(), window);
        if (initial)
            later = std::exchange(next, {AppRouter::pageUrl(initial->name)});
    }
    fireAndForget(loadAfterFirstFrame(&engine, next, later));
}
