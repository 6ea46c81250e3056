// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/localization/languages.h"
#include "navigation/app_router.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AuthNotifier;
class AuthSession;
class DeepLinkSource;
class QJSEngine;
class QQmlEngine;

/// The root of the application: owns the router and the authentication
/// notifier for the life of the window, starts the notifications and the
/// periodic synchronisation in the background, forwards lifecycle changes to
/// the synchronisation worker, and gives the window (Main.qml) what it shows:
/// the router's stack, the supported locales and the translation version.
class App : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AppRouter *router READ router CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY started)
    Q_PROPERTY(QString translationsPath READ translationsPath NOTIFY started)
    Q_PROPERTY(QString fallbackLocale READ fallbackLocale CONSTANT)
    Q_PROPERTY(QStringList supportedLocales READ supportedLocales NOTIFY supportedLocalesChanged)
    Q_PROPERTY(int translationVersion READ translationVersion NOTIFY translationVersionChanged)

public:
    /// The services the root object drives. Each is optional: one the
    /// container does not hold (a test's container without notifications,
    /// say) is skipped.
    struct Services {
        /// The shared HTTP client's base URL.
        std::function<QString()> baseUrl;
        /// Initialise the local notifications and ask for the alert permission.
        std::function<QCoro::Task<void>()> initializeNotifications;
        /// SyncWorker::initialize with the notifications plugin.
        std::function<QCoro::Task<void>()> initializeSyncWorker;
        std::function<void()> startPeriodicSync;
        std::function<void()> stopPeriodicSync;
        std::function<void(Qt::ApplicationState)> onAppLifecycleChanged;
        /// Loads the current locale's translations again (a new translation
        /// version, or a new list of languages).
        std::function<void()> reloadTranslations;
        /// Opens the local database (on its own thread), which a signed-in
        /// start reads next; its failures are left to the statements after.
        std::function<QCoro::Task<void>()> openDatabase;
    };

    App(std::unique_ptr<AuthSession> session, DeepLinkSource *links, Services services, QObject *parent = nullptr);
    ~App() override;

    /// The root object wired to the registered services.
    static std::unique_ptr<App> fromContainer();

    static App *instance();
    /// QML singleton: the one C++-owned instance.
    static App *create(QQmlEngine *, QJSEngine *);

    /// Starts the state: base URL, lifecycle observer, background start of
    /// the periodic synchronisation, initial route and links.
    void start();

    [[nodiscard]] AppRouter *router() const { return m_router; }
    [[nodiscard]] AuthNotifier *notifier() const { return m_notifier; }
    [[nodiscard]] AuthSession *session() const { return m_session.get(); }
    [[nodiscard]] QString title() const { return QStringLiteral("OrvApp"); }
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] QString translationsPath() const { return m_baseUrl + QStringLiteral("/translations"); }
    [[nodiscard]] QString fallbackLocale() const { return Languages::kFallback; }
    [[nodiscard]] QStringList supportedLocales() const;
    [[nodiscard]] int translationVersion() const { return m_translationVersion; }

    /// The codes of the supported-language list (as they change).
    void setLocaleCodes(const QStringList &codes);
    /// The translation cache's version (as it changes).
    void setTranslationVersion(int version);

    /// Forwards a lifecycle change to the synchronisation worker.
    void onApplicationStateChanged(Qt::ApplicationState state);

    /// The background set-up; failures are printed and swallowed.
    QCoro::Task<void> initializePeriodicSync();

Q_SIGNALS:
    void started();
    void supportedLocalesChanged();
    void translationVersionChanged();
    /// A later start of the program asked for the window.
    void raiseRequested();

private:
    std::unique_ptr<AuthSession> m_session;
    Services m_services;
    AppRouter *m_router = nullptr;
    AuthNotifier *m_notifier = nullptr;
    QString m_baseUrl;
    QStringList m_localeCodes;
    int m_translationVersion = 0;
    QMetaObject::Connection m_lifecycle;
};
