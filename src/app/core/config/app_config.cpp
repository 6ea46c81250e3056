#include "core/config/app_config.h"

#include "core/config/app_crashlytics.h"
#include "core/config/env.h"
#include "core/di/injection.h"
#include "core/di/service_container.h"
#include "core/localization/translation_cache_service.h"
#include "core/localization/translator.h"
#include "core/utils/async.h"
#include "services/locale_service.h"
#include "core/utils/logging.h"

#include <QQmlEngine>
#include <QQmlError>

QCoro::Task<void> AppConfig::initialize(QQmlEngine &engine)
{
    bindToolkit(engine);
    co_await loadLocalization();
    co_await loadEnv();
    co_await initFirebase(engine);
    co_await configureDependencies();
    co_await initLocalization();
    setStyles();
    initAppLinks();
}

void AppConfig::bindToolkit(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

QCoro::Task<void> AppConfig::loadLocalization()
{
    // The saved language, else the system's.
    Translator::instance().initialize();
    co_return;
}

QCoro::Task<void> AppConfig::loadEnv()
{
    Env::load();
    co_return;
}

QCoro::Task<void> AppConfig::initFirebase(QQmlEngine &engine)
{
    AppCrashlytics::instance().initialize();
    // Errors raised while the screens are built are reported as fatal; the
    // application keeps running.
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError> &warnings) {
        for (const QQmlError &w : warnings) {
            if (w.messageType() == QtCriticalMsg || w.messageType() == QtFatalMsg)
                AppCrashlytics::instance().recordToolkitFatalError(w.toString());
        }
    });
    co_return;
}

QCoro::Task<void> AppConfig::initLocalization()
{
    auto &locales = service<LocaleService>();
    co_await locales.initialize();
    // The translations follow the language list and the cache version; the
    // first load runs in the background (Translations.ready tells when done).
    Translator &translator = Translator::instance();
    translator.attach(locales, service<TranslationCacheService>());
    fireAndForget(translator.reload());
}

void AppConfig::setStyles()
{
    // A desktop window has no orientation lock nor system overlay to style.
}

void AppConfig::initAppLinks()
{
    // Filled with the deep-link source.
}
