// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/set_password_cubit.h"

#include "kit/overlay_requests.h"
#include "core/utils/async.h"
#include "features/control_boards_configuration/utils/editor_rules.h"

namespace {
// A free coroutine that owns its arguments: the password and the callback live in its frame while
// the dialog is open, and the QPointer turns null if the cubit is destroyed meanwhile.
QCoro::Task<void> askThenWrite(QPointer<SetPasswordCubit> cubit, QString password,
                               std::function<void(SetPasswordCubit &, bool, const QString &)> answered)
{
    auto ask = ConfirmDialog::show(
        QStringLiteral("features.control_boards_configuration.presentation.screens.set_password.dialogs.confirm.set_password"),
        QStringLiteral("miscellaneous.dialogs.confirm.title"));
    const std::optional<bool> answer = co_await std::move(ask);
    // Comparing the optional with true makes a dialog closed without an answer count as a no.
    if (cubit)
        answered(*cubit, answer == true, password);
}
} // namespace

SetPasswordCubit::SetPasswordCubit(QObject *parent)
    : BoardEditorOf(Watched::writeStatus, false, parent)
{
}

SetPasswordCubit::SetPasswordCubit(BoardConfigurationOrchestratorBloc *bloc, QObject *parent)
    : SetPasswordCubit(parent)
{
    setBloc(bloc);
    start();
}

void SetPasswordCubit::load()
{
    // Nothing is read from the board for this page, so it is made writable straight away.
    update([](SetPasswordState &s) { s.writable = true; });
}

QString SetPasswordCubit::fieldError(const QString &password) const
{
    return EditorRules::boardPasswordError(password);
}

bool SetPasswordCubit::submit(const QString &password)
{
    // m_confirming covers the time the dialog is open, when no write has started yet; without it a
    // second tap would open a second dialog.
    if (m_confirming || !state().canWrite || !fieldError(password).isEmpty())
        return false;
    m_confirming = true;
    fireAndForget(askThenWrite(QPointer<SetPasswordCubit>(this), password,
                               [](SetPasswordCubit &cubit, bool yes, const QString &typed) {
                                   // Cleared for yes and no alike, otherwise a declined dialog
                                   // would block every later submit().
                                   cubit.m_confirming = false;
                                   if (yes)
                                       cubit.confirmed(typed);
                               }));
    return true;
}

void SetPasswordCubit::confirmed(const QString &password)
{
    // send() receives only the orchestrator, so the password reaches it through this member; it
    // has to be set before write() and cleared after it.
    m_password = password;
    write();
    m_password.clear();
}

bool SetPasswordCubit::send(BoardConfigurationOrchestratorBloc &bloc)
{
    bloc.writePassword(m_password);
    // Tells the caller whether the orchestrator is now handling the password event.
    return bloc.isHandling<SavePasswordRequested>();
}

void SetPasswordCubit::succeeded()
{
    // Counting up gives a changed state after each write, even for two successes in a row, which a
    // flag left at true would not.
    update([](SetPasswordState &s) { ++s.resets; });
}
