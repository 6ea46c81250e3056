// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/settings/presentation/cubit/settings_cubit.h"

#include "core/di/service_container.h"
#include "kit/overlay_requests.h"
#include "kit/screen_request.h"
#include "kit/text_translator.h"
#include "navigation/route_table.h"
#include "services/app_service.h"
#include "services/auth_service.h"

#include <stdexcept>

// Runs the settings screen's requests and turns their outcome into navigation or a failure state.
// A password reset optionally asks first, then looks up the user's e-mail address and has the
// message sent; its success opens the e-mail-sent page through the handler set here. Sign-out
// shares the same state but publishes failures only. The debug switch holds no value of its own:
// it reads and writes AppService and relays that service's change signal, and without a registered
// service it stays off.
SettingsCubit::SettingsCubit(QObject *parent)
    : Cubit(SettingsState{}, parent)
{
    on<PasswordResetRequested>(&SettingsCubit::onPasswordReset, EventPolicy::droppable);
    on<LogoutRequested>(&SettingsCubit::onLogout, EventPolicy::droppable);
    ServiceContainer &container = ServiceContainer::instance();
    if (container.isRegistered<AppService>())
        connect(&container.get<AppService>(), &AppService::debugModeChanged, this, &SettingsCubit::debugModeChanged);
    // Only the password reset ends in success: the e-mail went out.
    onSuccess(this, [this] {
        navigateTo(Routes::emailSent(
            KitText::instance().tr(QStringLiteral("features.settings.presentation.screens.settings.reset_password_sent"))));
    });
}

void SettingsCubit::openRemotesConfiguration()
{
    navigateTo(Routes::plain(Routes::SettingsRemotesConfigurationRoute));
}

void SettingsCubit::openLocale()
{
    navigateTo(Routes::plain(Routes::LocaleRoute));
}

void SettingsCubit::openAccount()
{
    navigateTo(Routes::plain(Routes::SettingsAccountRoute));
}

// Gives false when no AppService is registered, so the property can be read without one.
bool SettingsCubit::debugMode() const
{
    ServiceContainer &container = ServiceContainer::instance();
    return container.isRegistered<AppService>() && container.get<AppService>().debugMode();
}

// Emits nothing itself: the change signal comes back from AppService through the connection made
// in the constructor. Without the service the call has no effect.
void SettingsCubit::setDebugMode(bool on)
{
    ServiceContainer &container = ServiceContainer::instance();
    if (container.isRegistered<AppService>())
        container.get<AppService>().setDebugMode(on);
}

// Version "1.4.0" with build "27" gives "v1.4.0 (27)", and with a blank build "v1.4.0". A version
// of spaces alone gives an empty string, even when a build is known. Trimming serves the tests
// only; the texts are inserted as given.
QString SettingsCubit::versionLineOf(const QString &version, const QString &buildNumber)
{
    if (version.trimmed().isEmpty())
        return {};
    QString line = QStringLiteral("v") + version;
    if (!buildNumber.trimmed().isEmpty())
        line += QStringLiteral(" (") + buildNumber + QLatin1Char(')');
    return line;
}

QCoro::Task<void> SettingsCubit::onPasswordReset(const PasswordResetRequested &event, Emitter<SettingsState> &emit)
{
    if (event.confirmFirst) {
        auto ask = ConfirmDialog::show(
            QStringLiteral("features.settings.presentation.screens.settings.dialogs.reset_password.content"),
            QStringLiteral("miscellaneous.dialogs.confirm.title"),
            {.confirmText = QStringLiteral("miscellaneous.buttons.confirm")});
        const std::optional<bool> answer = co_await std::move(ask);
        // Comparing with true turns away both an explicit no and a dialog closed without an
        // answer.
        if (answer != true || emit.isDone())
            co_return;
    }
    // The lookup and the sending form one request, so an exception from either ends it. A missing
    // or empty address throws before sendPasswordReset() is called, and no message is requested.
    auto work = [](SettingsState &) -> QCoro::Task<void> {
        auto read = service<AppService>().getCurrentUserEmail();
        const std::optional<QString> email = co_await std::move(read);
        if (!email || email->isEmpty())
            throw std::runtime_error("No user email found");
        auto send = service<AuthService>().sendPasswordReset(*email);
        co_await std::move(send);
    };
    auto request = runScreenRequest(emit, std::move(work));
    co_await std::move(request);
}

QCoro::Task<void> SettingsCubit::onLogout(const LogoutRequested &, Emitter<SettingsState> &emit)
{
    // Nothing to show while it runs: the guard answers the sign-out by
    // leading to the entry screens. A sign-out that fails must not pass for
    // one, so it is told like any failure of this screen.
    auto logout = failureOf([]() -> QCoro::Task<void> {
        auto task = service<AuthService>().logout();
        co_await std::move(task);
    });
    FailurePtr failure = co_await std::move(logout);
    if (!failure || emit.isDone())
        co_return;
    // Only a failure is emitted here. Success on this state stands for a sent reset e-mail, and
    // emitting it after a sign-out would open the e-mail-sent page.
    SettingsState failed = emit.state();
    failed.status = ScreenStatus::Failure;
    failed.exception = std::move(failure);
    emit(std::move(failed));
}
