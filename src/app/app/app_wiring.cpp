#include "app/app.h"

#include "core/config/env.h"
#include "core/di/service_container.h"
#include "core/routing/auth_session.h"
#include "platform/deep_links/deep_link_source.h"

namespace {

/// The sign-in state while the sign-in service is not part of the build:
/// nobody is signed in and every launch counts as the first.
class NoSignInSession : public AuthSession {
public:
    [[nodiscard]] AuthenticationStatus status() const override { return AuthenticationStatus::unknown; }
    QCoro::Task<bool> isFirstLaunch() override { co_return true; }
};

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
    return std::make_unique<App>(makeAuthSession(), links, std::move(services));
}
