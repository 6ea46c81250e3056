// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app.h"

#include "app/sync_worker.h"
#include "core/config/env.h"
#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "core/localization/translation_cache_service.h"
#include "core/utils/logging.h"
#include "core/network/api_client.h"
#include "kit/custom_toast.h"
#include "kit/text_translator.h"
#include "navigation/auth_session.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/notifications/local_notifications.h"
#include "platform/secure_storage/secure_store.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "services/locale_service.h"
#include "services/start_hint.h"

namespace {

/// The sign-in state as the sign-in service keeps it. The service and the
/// first-launch flag are looked up at each use; every status event of the
/// service (repeats included) is passed on.
class AuthServiceSession : public AuthSession {
public:
    AuthServiceSession()
    {
        connect(&service<AuthService>(), &AuthService::authStatusStream, this, &AuthSession::statusEvent);
    }
    [[nodiscard]] AuthenticationStatus status() const override { return service<AuthService>().status(); }
    QCoro::Task<bool> isFirstLaunch() override
    {
        // Before the keychain has been asked (the first page, before the
        // first frame): the flag kept beside it. Its answer follows with the
        // status, and the guards run again then.
        if (!isSettled())
            co_return !StartHint::welcomePassed().value_or(false);
        AppService &app = service<AppService>(); // lives as long as the process
        co_return co_await app.isFirstLaunch();
    }
    [[nodiscard]] bool isSettled() const override { return service<AuthService>().initialCheckDone(); }
    [[nodiscard]] bool mayBeSignedIn() const override { return StartHint::signInKept(); }
};

/// Tells the person why a sign-in of an earlier run is gone, as the start
/// shows the welcome page in its place.
class SignInLostNotice : public QObject {
public:
    explicit SignInLostNotice(QObject *parent)
        : QObject(parent)
    {
        AuthService &auth = service<AuthService>();
        connect(&auth, &AuthService::signInLost, this, &SignInLostNotice::tell);
        if (const std::optional<SignInLoss> lost = auth.signInLoss())
            tell(*lost); // the check ended before the root object was made
    }

private:
    static void tell(SignInLoss why)
    {
        const QString key = why == SignInLoss::notInKeychain
            ? QStringLiteral("miscellaneous.texts.sign_in_lost.not_in_keychain")
            : QStringLiteral("miscellaneous.texts.sign_in_lost.keychain_unreadable");
        CustomToast::instance().showFailure(TextTranslator::current().tr(key), true, CustomToast::UntilDismissed);
    }
};

/// Tells the person, once a run and in words, that their sign-in will not
/// outlive the program: no keychain could be reached, so the tokens are kept
/// in memory and every start begins signed out. Without it the only trace
/// would be a line in the log.
class SignInNotice : public QObject {
public:
    SignInNotice(const SecureStore &store, QObject *parent)
        : QObject(parent)
        , m_store(store)
    {
        connect(&service<AuthService>(), &AuthService::authStatusStream, this, &SignInNotice::onStatus);
    }

private:
    void onStatus(AuthenticationStatus status)
    {
        if (m_told || status != AuthenticationStatus::authenticated || !m_store.keepsForThisRunOnly())
            return;
        m_told = true;
        CustomToast::instance().showFailure(
            TextTranslator::current().tr(QStringLiteral("miscellaneous.texts.sign_in_kept_for_this_run")), true,
            CustomToast::UntilDismissed);
    }

    const SecureStore &m_store;
    bool m_told = false;
};

/// The sign-in state while the sign-in service is not part of the build
/// (some tests): nobody is signed in and every launch counts as the first.
class NoSignInSession : public AuthSession {
public:
    [[nodiscard]] AuthenticationStatus status() const override { return AuthenticationStatus::unknown; }
    QCoro::Task<bool> isFirstLaunch() override { co_return true; }
};

QCoro::Task<void> setUpNotifications(LocalNotifications *notifications)
{
    co_await notifications->initialize();
    // Alerts only: no sound, no badge. A refusal stops nothing; the
    // notifications are then simply not displayed.
    co_await notifications->requestPermission({.alert = true, .sound = false, .badge = false});
}

QStringList localeCodes(const LocaleService &locales)
{
    QStringList codes;
    for (const LocaleInfo &info : locales.locales())
        codes << info.code;
    return codes;
}

} // namespace

std::unique_ptr<App> App::fromContainer()
{
    ServiceContainer &container = ServiceContainer::instance();
    DeepLinkSource *links = container.isRegistered<DeepLinkSource>() ? &container.get<DeepLinkSource>() : nullptr;
    std::unique_ptr<AuthSession> session;
    if (container.isRegistered<AuthService>())
        session = std::make_unique<AuthServiceSession>();
    else
        session = std::make_unique<NoSignInSession>();

    Services services;
    services.baseUrl = [] {
        ServiceContainer &c = ServiceContainer::instance();
        if (c.isRegistered<ApiClient>())
            return c.get<ApiClient>().httpClient().options().baseUrl;
        return c.isRegistered<Env>() ? c.get<Env>().value(QStringLiteral("BASE_URL")) : QString();
    };
    if (container.isRegistered<LocalNotifications>()) {
        LocalNotifications *notifications = &container.get<LocalNotifications>();
        services.initializeNotifications = [notifications] { return setUpNotifications(notifications); };
        services.initializeSyncWorker = [notifications]() { return SyncWorker::initialize(notifications); };
        services.startPeriodicSync = [] { SyncWorker::startPeriodicSync(); };
        services.stopPeriodicSync = [] { SyncWorker::stopPeriodicSync(); };
        services.onAppLifecycleChanged = [](Qt::ApplicationState state) {
            SyncWorker::onAppLifecycleChanged(lifecycleStateFromQt(state));
        };
    }
    if (container.isRegistered<AppDatabase>()) {
        services.openDatabase = []() -> QCoro::Task<void> {
            try {
                co_await service<AppDatabase>().execute(QStringLiteral("SELECT 1"));
            } catch (const std::exception &e) {
                qCInfo(lcCore).noquote() << "The database could not be opened ahead:" << e.what();
            }
        };
    }
    // The translator reloads the current language itself when the cache
    // version or the language list changes (attached at start-up).
    auto app = std::make_unique<App>(std::move(session), links, std::move(services));
    if (container.isRegistered<AuthService>() && container.isRegistered<SecureStore>())
        new SignInNotice(container.get<SecureStore>(), app.get()); // owned by the root object
    if (container.isRegistered<AuthService>())
        new SignInLostNotice(app.get());

    if (container.isRegistered<LocaleService>()) {
        LocaleService &locales = container.get<LocaleService>();
        app->setLocaleCodes(localeCodes(locales));
        QObject::connect(&locales, &LocaleService::localesChanged, app.get(),
                         [appPtr = app.get(), &locales] { appPtr->setLocaleCodes(localeCodes(locales)); });
    }
    if (container.isRegistered<TranslationCacheService>()) {
        TranslationCacheService &cache = container.get<TranslationCacheService>();
        app->setTranslationVersion(cache.version());
        QObject::connect(&cache, &TranslationCacheService::versionChanged, app.get(), &App::setTranslationVersion);
    }
    return app;
}
