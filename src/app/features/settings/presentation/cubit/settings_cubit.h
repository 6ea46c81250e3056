// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "navigation/route_args.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the settings screen: the status of the password-reset request
/// (success: the e-mail went out) and its failure. A failed sign-out is
/// reported here as well.
struct SettingsState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    bool operator==(const SettingsState &) const = default;
};

/// Sends the current user a password-reset e-mail, after the user confirmed
/// it when `confirmFirst`.
struct PasswordResetRequested {
    bool confirmFirst = true;
};
/// Signs out; the guard then leads to the entry screens.
struct LogoutRequested {};

/// The settings screen's machine: the password-reset request (a tap while
/// the question is open or the request runs starts nothing: one request, one
/// e-mail-sent page), the sign-out, the debug switch and the rows that lead
/// on. It names the next page through navigate(); the page only opens it.
class SettingsCubit : public Bloc<std::variant<PasswordResetRequested, LogoutRequested>, SettingsState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SettingsState state READ state NOTIFY stateChanged)
    /// The application's debug switch (kept in memory only): failures then
    /// show their developer text.
    Q_PROPERTY(bool debugMode READ debugMode WRITE setDebugMode NOTIFY debugModeChanged)

public:
    explicit SettingsCubit(QObject *parent = nullptr);

    [[nodiscard]] bool debugMode() const;
    void setDebugMode(bool on);

    /// The reset-password row: asks, then sends.
    Q_INVOKABLE void resetPassword() { add(PasswordResetRequested{true}); }
    /// Sends the reset e-mail without asking.
    Q_INVOKABLE void sendPasswordReset() { add(PasswordResetRequested{false}); }
    /// "v<version> (<build>)", or nothing while the version is unknown.
    static QString versionLineOf(const QString &version, const QString &buildNumber);
    Q_INVOKABLE QString versionLine(const QString &version, const QString &buildNumber) const
    {
        return versionLineOf(version, buildNumber);
    }

    /// The logout row: signs out at once, without asking.
    Q_INVOKABLE void logout() { add(LogoutRequested{}); }

    /// The rows that lead on: the remote-button defaults, the language and
    /// the account pages.
    Q_INVOKABLE void openRemotesConfiguration();
    Q_INVOKABLE void openLocale();
    Q_INVOKABLE void openAccount();

Q_SIGNALS:
    void debugModeChanged();

private:
    static QCoro::Task<void> onPasswordReset(const PasswordResetRequested &event, Emitter<SettingsState> &emit);
    static QCoro::Task<void> onLogout(const LogoutRequested &event, Emitter<SettingsState> &emit);
};
