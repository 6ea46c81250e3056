#include "app/app.h"

#include "core/background/sync_worker.h"
#include "core/config/env.h"
#include "core/di/service_container.h"
#include "core/routing/auth_session.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/notifications/local_notifications.h"

namespace {

/// The sign-in state while the sign-in service is not part of the build:
/// nobody is signed in and every launch counts as the first.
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

std::unique_ptr<AuthSession> makeAuthSession()
{
    return std::make_unique<NoSignInSession>();
}

} // namespace

std::unique_ptr<App> App::fromContainer()
{
    ServiceContainer &container = ServiceContainer::instance();
    DeepLinkSource *links = container.isRegistered<DeepLinkSource>() ? &container.get<DeepLinkSource>() : nullptr;

    Services services;
    services.baseUrl = [] { return Env::value(QStringLiteral("BASE_URL")); };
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
    return std::make_unique<App>(makeAuthSession(), links, std::move(services));
}
