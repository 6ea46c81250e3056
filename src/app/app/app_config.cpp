// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app_config.h"

#include "core/config/app_crashlytics.h"
#include "core/config/env.h"
#include "app/injection.h"
#include "core/di/service_container.h"
#include "core/localization/translation_cache_service.h"
#include "core/localization/translator.h"
#include "core/utils/async.h"
#include "services/locale_service.h"
#include "core/utils/logging.h"
#include "platform/deep_links/deep_link_source.h"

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
    // The packaged asset, unless the sandbox or a test registered its own
    // environment; made now, so that a missing or empty file ends start-up
    // here.
    ServiceContainer &container = ServiceContainer::instance();
    container.registerLazyDefault<Env>([] { return Env::load(); });
    (void)container.get<Env>();
    co_return;
}

QCoro::Task<void> AppConfig::initFirebase(QQmlEngine &engine)
{
    AppCrashlytics::instance().initialize();
    // Errors raised while the screens are built are reported as fatal; the
    // application keeps running.
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError> &warnings) {
        for (const QQmlError &w : warnings) {
            // The engine hands thrown script errors (TypeError, ReferenceError,
            // a plain thrown Error) over as warnings; other warnings (binding
            // loops, deprecations) are only printed.
            const bool thrown = w.description().contains(QLatin1String("Error:"));
            if (thrown || w.messageType() == QtCriticalMsg || w.messageType() == QtFatalMsg)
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
    attachTranslator(translator, locales, service<TranslationCacheService>());
    // The saved choice is matched against the list now known.
    fireAndForget(translator.setLocale(translator.startLocale()));
}

void AppConfig::setStyles()
{
    // A desktop window has no orientation lock nor system overlay to style.
}

void AppConfig::initAppLinks()
{
    // The router takes the source from the container when the root object
    // creates it, so this runs before the root object exists. The host's
    // plugin step registered the platform's source (the sandbox or a test
    // its own); without one, a source that never delivers.
    ServiceContainer::instance().registerLazyDefault<DeepLinkSource>([] { return std::make_unique<FakeDeepLinkSource>(); });
}
