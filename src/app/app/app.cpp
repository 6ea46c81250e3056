// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app.h"

#include "app/router_kit_navigator.h"

#include "core/config/app_crashlytics.h"
#include "core/config/first_frame_gate.h"

#include "navigation/app_router.h"
#include "navigation/auth_guard.h"
#include "navigation/auth_notifier.h"
#include "navigation/auth_session.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/deep_links/local_socket_deep_link_source.h"

#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QQmlEngine>

namespace {
QPointer<App> g_instance;
} // namespace

App::App(std::unique_ptr<AuthSession> session, DeepLinkSource *links, Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(std::move(services))
{
    // The router first (it takes the link source), then the notifier.
    m_router = new AppRouter(std::make_shared<AuthGuard>(m_session.get()), links, this);
    m_notifier = new AuthNotifier(m_session.get(), this);
    m_router->setReevaluationTrigger(m_notifier);
    // The kit's back controls and menu, and the machines that navigate
    // outside a page, go through this router.
    RouterKitNavigator::registerFor(m_router);
    if (auto *socketLinks = qobject_cast<LocalSocketDeepLinkSource *>(links))
        connect(socketLinks, &LocalSocketDeepLinkSource::activationRequested, this, &App::raiseRequested);
    g_instance = this;
}

App::~App()
{
    // Dispose: stop observing the lifecycle, then stop the periodic run.
    QObject::disconnect(m_lifecycle);
    if (m_services.stopPeriodicSync)
        m_services.stopPeriodicSync();
    if (g_instance == this)
        g_instance = nullptr;
}

App *App::instance()
{
    return g_instance;
}

App *App::create(QQmlEngine *, QJSEngine *)
{
    App *app = instance();
    if (app)
        QJSEngine::setObjectOwnership(app, QJSEngine::CppOwnership);
    return app;
}

void App::start()
{
    m_baseUrl = m_services.baseUrl ? m_services.baseUrl() : QString();
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_lifecycle = connect(application, &QGuiApplication::applicationStateChanged, this,
                              &App::onApplicationStateChanged);
    }
    fireAndForget(initializePeriodicSync());
    Q_EMIT started();
    if (m_session && !m_session->isSettled() && m_session->mayBeSignedIn()) {
        // A returning user: the splash until the keychain has answered (after
        // the first frame), never the welcome page of a signed-out start. The
        // database opens meanwhile: neither waits for the other.
        if (m_services.openDatabase) {
            fireAndForget([](std::function<QCoro::Task<void>()> open) -> QCoro::Task<void> {
                co_await FirstFrameGate::passed();
                co_await open();
            }(m_services.openDatabase));
        }
        m_router->startBehindSplash(
            [](QPointer<AuthSession> session) -> QCoro::Task<void> {
                while (session && !session->isSettled())
                    co_await qCoro(session.data(), &AuthSession::statusEvent);
            }(m_session.get()));
        return;
    }
    m_router->start();
}

void App::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (m_services.onAppLifecycleChanged)
        m_services.onAppLifecycleChanged(state);
}

QCoro::Task<void> App::initializePeriodicSync()
{
    // Copies: the root object may go away while this runs.
    const Services services = m_services;
    // Nothing of it is needed for the first screen: the notifications' set-up,
    // the worker and its first run wait until the window has been drawn (and
    // behind the splash, the start page).
    const QPointer<App> self(this);
    co_await FirstFrameGate::startPageShown();
    if (!self)
        co_return; // gone before the window was drawn: nothing to start
    try {
        if (services.initializeNotifications)
            co_await services.initializeNotifications();
        if (services.initializeSyncWorker)
            co_await services.initializeSyncWorker();
        if (services.startPeriodicSync)
            services.startPeriodicSync();
    } catch (...) {
        // The application goes on without periodic synchronisation.
        qCWarning(lcCore).noquote() << "Error initializing periodic sync: " + AppCrashlytics::describe(std::current_exception());
    }
}

QStringList App::supportedLocales() const
{
    QStringList codes;
    for (const QString &code : m_localeCodes) {
        // Language code only.
        const QString language = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (!language.isEmpty() && !codes.contains(language))
            codes << language;
    }
    return codes.isEmpty() ? Languages::builtIn() : codes;
}

void App::setLocaleCodes(const QStringList &codes)
{
    if (codes == m_localeCodes)
        return;
    const QStringList before = supportedLocales();
    m_localeCodes = codes;
    if (supportedLocales() != before)
        Q_EMIT supportedLocalesChanged();
}

void App::setTranslationVersion(int version)
{
    if (version == m_translationVersion)
        return;
    m_translationVersion = version;
    // A new version: the current locale's translations are loaded again.
    if (m_services.reloadTranslations)
        m_services.reloadTranslations();
    Q_EMIT translationVersionChanged();
}
