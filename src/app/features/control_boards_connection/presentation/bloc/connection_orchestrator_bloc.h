// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "kit/screen_state.h"
#include "kit/workflow_orchestrator.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

using Enums::ConnectionType;

/// Decide whether the user may go on to the board (the screen when it
/// opens, and its retry panel).
struct ConnectionRequested {};
/// The PIN sheet closed without the right code.
struct PasswordVerificationFailed {};
/// The PIN sheet took the right code.
struct PasswordVerificationSucceeded {};

using ConnectionOrchestratorEvent =
    std::variant<ConnectionRequested, PasswordVerificationFailed, PasswordVerificationSucceeded>;

/// Where the board-password gate stands. `status`: Loading while connecting
/// and while the board password is asked for (`passwordRequested`), Success
/// once the user may go on, Failure after a failed read or a closed PIN
/// sheet. The board password read from the board is kept here, in C++ only,
/// until the entry has been verified; QML never sees it.
struct ConnectionOrchestratorState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString deviceId MEMBER deviceId)
    Q_PROPERTY(bool isBoardConnected MEMBER isBoardConnected)
    /// The user must type the board password (PIN sheet).
    Q_PROPERTY(bool passwordRequested MEMBER passwordRequested)
    /// Reading the password from the board; the screen hides its back button.
    Q_PROPERTY(bool connecting READ isConnecting)
    Q_PROPERTY(bool connected READ isConnected)

public:
    ConnectionType connectionType = ConnectionType::bluetooth;
    QString deviceId;
    bool isBoardConnected = false;
    bool passwordRequested = false;
    /// The board password to compare an entry with; set only while
    /// `passwordRequested`, never a property, never logged.
    std::optional<QString> password;

    [[nodiscard]] bool isConnecting() const { return status == ScreenStatus::Loading && !passwordRequested; }
    [[nodiscard]] bool isConnected() const { return status == ScreenStatus::Success; }

    bool operator==(const ConnectionOrchestratorState &) const = default;
};

/// The state machine of the connection screen, between discovery and the
/// configuration summary: with a control board attached and a user who is
/// not an administrator it reads the board password over the workflow's
/// link and, when the board holds one (exactly six characters), asks the
/// user for it; everyone else passes at once.
///
/// QML creates it with the route's connectionType, deviceId and
/// isBoardConnected, calls requestConnection() when the page opens (and
/// from the retry panel), askPassword() on `passwordRequested` (or its own
/// PIN entry with verifyPassword() / passwordDismissed()), and
/// runOnConnected(onConnected, page) once `connected`.
class ConnectionOrchestratorBloc
    : public WorkflowOrchestrator<ConnectionOrchestratorBloc, ConnectionOrchestratorEvent, ConnectionOrchestratorState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ConnectionOrchestratorState state READ state NOTIFY stateChanged)
    // Set once, from the route arguments, before the first event.
    /// ConnectionType (or its name, "bluetooth" / "internet").
    Q_PROPERTY(QVariant connectionType READ connectionTypeArgument WRITE setConnectionType NOTIFY setupChanged)
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setupChanged)
    Q_PROPERTY(bool isBoardConnected READ isBoardConnected WRITE setBoardConnected NOTIFY setupChanged)

public:
    explicit ConnectionOrchestratorBloc(QObject *parent = nullptr);
    ConnectionOrchestratorBloc(ConnectionType connectionType, QString deviceId, bool isBoardConnected,
                               QObject *parent = nullptr);

    /// ConnectionRequested.
    Q_INVOKABLE void requestConnection();
    /// Opens the kit's PIN sheet for the password asked for; its outcome
    /// becomes PasswordVerificationSucceeded or PasswordVerificationFailed.
    /// Nothing happens unless a password is asked for.
    Q_INVOKABLE void askPassword();
    /// Whether `code` is the board password; a match lets the user through.
    Q_INVOKABLE bool verifyPassword(const QString &code);
    /// The PIN entry was abandoned: PasswordVerificationFailed.
    Q_INVOKABLE void passwordDismissed();
    /// Runs the route's onConnected action with the connection page. False
    /// when the argument holds no action.
    Q_INVOKABLE bool runOnConnected(const QVariant &onConnected, QObject *page);

    [[nodiscard]] bool isBoardConnected() const { return state().isBoardConnected; }
    void setBoardConnected(bool connected);

    /// The code the PIN sheet compares with: the first six characters.
    static constexpr int kPasswordLength = 6;

private:
    static QCoro::Task<void> onConnectionRequested(const ConnectionRequested &, Emit &emit);
};
