// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_connection/presentation/bloc/connection_orchestrator_bloc.h"

#include "core/di/service_container.h"
#include "kit/overlay_requests.h"
#include "kit/text_translator.h"
#include "core/utils/logging.h"
#include "features/control_boards_configuration/utils/board_link.h"
#include "features/control_boards_discovery/utils/board_routes.h"
#include "services/user_service.h"

#include <QPointer>

namespace {

using State = ConnectionOrchestratorState;

/// A new status; the password goes unless the board's password is asked for.
void settle(State &s, ScreenStatus::Status status, std::optional<QString> password = std::nullopt)
{
    s.status = status;
    // Flag and password are set together, so one is present exactly when the other is true. A call
    // without a password therefore also wipes the one kept before.
    s.passwordRequested = password.has_value();
    s.password = std::move(password);
}

} // namespace

// Starts with no device and no board attached. Unless the setters change that first, a connection
// request goes straight to Success.
ConnectionOrchestratorBloc::ConnectionOrchestratorBloc(QObject *parent)
    : ConnectionOrchestratorBloc(ConnectionType::bluetooth, QString(), false, parent)
{
}

// Registers the handlers for the three events. A request ends in Success, in Failure, or in
// Loading with a password kept in the state; in the last case the two verification events settle
// the outcome.
ConnectionOrchestratorBloc::ConnectionOrchestratorBloc(ConnectionType connectionType, QString deviceId,
                                                       bool isBoardConnected, QObject *parent)
    : WorkflowOrchestrator("Connection gate",
                           State{{}, connectionType, std::move(deviceId), isBoardConnected, false, std::nullopt}, parent)
{
    on<ConnectionRequested>(&onConnectionRequested, EventPolicy::droppable);
    on<PasswordVerificationFailed>([](const PasswordVerificationFailed &, Emitter<State> &emit) -> QCoro::Task<void> {
        update(emit, [](State &s) {
            if (!s.passwordRequested)
                return; // nothing was asked: a late or repeated answer
            settle(s, ScreenStatus::Failure);
            s.exception = std::make_shared<PasswordVerificationFailure>(QStringLiteral("Wrong password inserted"));
        });
        co_return;
    });
    on<PasswordVerificationSucceeded>(
        [](const PasswordVerificationSucceeded &, Emitter<State> &emit) -> QCoro::Task<void> {
            update(emit, [](State &s) {
                // A success counts only while a password is asked for, so one that arrives after
                // the entry was dismissed cannot turn Failure into Success.
                if (s.passwordRequested)
                    settle(s, ScreenStatus::Success);
            });
            co_return;
        });
}

QCoro::Task<void> ConnectionOrchestratorBloc::onConnectionRequested(const ConnectionRequested &, Emit &emit)
{
    if (emit.isDone())
        co_return;
    // Drops any password left from an earlier attempt, which makes isConnecting true until this
    // attempt has its answer.
    update(emit, [](State &s) { settle(s, ScreenStatus::Loading); });
    // A copy, so the connection type and device id stay those of the start even if the state
    // changes while the coroutine is suspended.
    const State start = emit.state();
    // Nothing but a memory attached: no board password to ask for.
    if (!start.isBoardConnected) {
        update(emit, [](State &s) { settle(s, ScreenStatus::Success); });
        co_return;
    }
    const BoardLink link(start.connectionType, start.deviceId);
    std::optional<QString> password;
    // Capturing by reference works because this coroutine awaits the attempt before it ends, so
    // link and password outlive the lambda.
    auto work = [&]() -> QCoro::Task<void> {
        auto findMe = service<UserService>().findMe();
        const User user = co_await std::move(findMe);
        // Administrators never type a board password; it is not even read.
        if (user.role() == Role::administrator)
            co_return;
        auto read = link.readPassword();
        const QString text = co_await std::move(read);
        // Any other length (none at all included) means the board has no password.
        if (text.size() == kPasswordLength)
            password = text;
    };
    auto attempted = attempt(work);
    const FailurePtr failure = co_await std::move(attempted);
    update(emit, [&](State &s) {
        if (failure) {
            settle(s, ScreenStatus::Failure);
            s.exception = failure;
        } else if (password) {
            // The status stays Loading, but with passwordRequested now true isConnecting turns
            // false: the wait is for the user, no longer for the board.
            settle(s, ScreenStatus::Loading, password);
        } else {
            // Reached by an administrator, and by other users when the text read was not six
            // characters long.
            settle(s, ScreenStatus::Success);
        }
    });
}

void ConnectionOrchestratorBloc::requestConnection()
{
    send(ConnectionRequested{});
}

void ConnectionOrchestratorBloc::askPassword()
{
    // Also protects the dereference of the password below, which is absent outside a request.
    if (!state().passwordRequested || !state().password)
        return;
    // The sheet's callbacks may run after this object is gone; the QPointer is null by then, and
    // they do nothing.
    QPointer<ConnectionOrchestratorBloc> self(this);
    PasswordBottomSheet::show(
        PinSheetCode::boardPassword,
        [self] {
            if (self)
                self->send(PasswordVerificationSucceeded{});
        },
        state().password->left(kPasswordLength),
        [self] {
            if (self)
                self->send(PasswordVerificationFailed{});
        });
}

// A wrong code changes nothing and sends no event, so the user can try again; giving up is
// reported by passwordDismissed. On a match the state moves through the event, so callers should
// follow the state and not take the return value as proof that it is already Success.
bool ConnectionOrchestratorBloc::verifyPassword(const QString &code)
{
    const State &s = state();
    if (!s.passwordRequested || !s.password || code.size() != kPasswordLength
        || code != s.password->left(kPasswordLength))
        return false;
    send(PasswordVerificationSucceeded{});
    return true;
}

void ConnectionOrchestratorBloc::passwordDismissed()
{
    // The handler ignores this when no password is asked for, so a dismissal after an accepted
    // code does not undo the success.
    send(PasswordVerificationFailed{});
}

bool ConnectionOrchestratorBloc::runOnConnected(const QVariant &onConnected, QObject *page)
{
    try {
        return BoardRoutes::runOnConnected(onConnected, page);
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Opening the board failed:" << e.what();
        return false;
    }
}

// Needed before requestConnection: the handler works on the state copied at its start, so a change
// during an attempt affects only the next one.
void ConnectionOrchestratorBloc::setBoardConnected(bool connected)
{
    setUp("the board attachment", [&](State &s) { s.isBoardConnected = connected; });
}
