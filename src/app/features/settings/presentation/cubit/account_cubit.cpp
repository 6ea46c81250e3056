// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/settings/presentation/cubit/account_cubit.h"

#include "core/di/service_container.h"
#include "platform/connectivity/network_info.h"
#include "kit/overlay_requests.h"
#include "kit/screen_request.h"
#include "kit/text_translator.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "features/settings/exceptions/settings_exceptions.h"
#include "services/auth_service.h"
#include "services/user_service.h"

// Loads the signed-in user for the account screen and deletes the account, with both coroutines
// publishing changed copies of one AccountState. After an await they copy emit.state() afresh, so
// a load and a deletion do not undo each other's fields, though they share `exception`. A deletion
// runs through the connection check, the optional question, the backend call and the sign-out, in
// that order. reportDeleteChanges compares successive states and turns changes of the deletion
// into signals.
QString AccountState::roleKey() const
{
    return role == Role::administrator
        ? QStringLiteral("features.settings.presentation.screens.account.values.role.administrator")
        : QStringLiteral("features.settings.presentation.screens.account.values.role.technician");
}

QString AccountState::failureText() const
{
    // With no exception, get() is null, both casts give null and the general text is used.
    if (dynamic_cast<const DbNotFoundFailure *>(exception.get())
        || dynamic_cast<const StorageNotFoundFailure *>(exception.get()))
        return TextTranslator::current().tr(QStringLiteral("failures.db_not_found"));
    return errorText();
}

AccountCubit::AccountCubit(QObject *parent)
    : Cubit(AccountState{}, parent)
{
    // A new load replaces one still running, whose emitter then counts as done.
    on<AccountLoadRequested>(&AccountCubit::onLoad, EventPolicy::restartable);
    // A request that arrives while another is being handled is dropped, so there is no second
    // question or deletion.
    on<AccountDeleteRequested>(&AccountCubit::onDelete, EventPolicy::droppable);
    reportChanges([this](const AccountState &previous, const AccountState &current) { reportDeleteChanges(previous, current); });
}

void AccountCubit::reportDeleteChanges(const AccountState &previous, const AccountState &current)
{
    // Fires on the step into Success, so a later state that changes other fields does not repeat
    // the signal.
    if (current.deleteStatus == ScreenStatus::Success && previous.deleteStatus != ScreenStatus::Success)
        Q_EMIT deleted();
    // Two offline refusals in a row go from Failure to Failure, and the new exception pointer is
    // what tells them apart. The null test skips a state in which a load has just cleared the
    // exception.
    if (current.deleteStatus == ScreenStatus::Failure && current.exception
        && (previous.deleteStatus != ScreenStatus::Failure || current.exception != previous.exception))
        Q_EMIT deleteFailed();
}

namespace {
using ErrorUtils::attempt;

// Not in the coroutine: the logging macro's local type would end up in its frame.
void logFailedSignOut(const CustomException &failure)
{
    qCCritical(lcAuth).noquote() << "Sign-out after the account deletion failed:" << failure.toDebugString();
}
} // namespace

QCoro::Task<void> AccountCubit::onLoad(const AccountLoadRequested &, Emitter<AccountState> &emit)
{
    if (emit.isDone())
        co_return;
    AccountState loading = emit.state();
    loading.status = ScreenStatus::Loading;
    loading.exception = nullptr;
    emit(loading);

    // failureOf hands back just the failure, so the user comes out through this holder, shared by
    // the lambda and this frame.
    auto user = std::make_shared<std::optional<User>>();
    auto find = failureOf([user]() -> QCoro::Task<void> {
        auto task = service<UserService>().findMe();
        user->emplace(co_await std::move(task));
    });
    FailurePtr failure = co_await std::move(find);
    if (emit.isDone())
        co_return;
    AccountState next = emit.state();
    if (failure) {
        next.status = ScreenStatus::Failure;
        next.exception = std::move(failure);
    } else {
        next.status = ScreenStatus::Success;
        next.exception = nullptr;
        // The holder is filled only if findMe succeeded, so it is dereferenced in this branch
        // alone.
        next.email = (*user)->email();
        next.role = (*user)->role();
    }
    emit(std::move(next));
}

QCoro::Task<void> AccountCubit::onDelete(const AccountDeleteRequested &event, Emitter<AccountState> &emit)
{
    NetworkInfo network; // lives while its check runs
    auto check = network.isOnline();
    const bool online = co_await std::move(check);
    if (emit.isDone())
        co_return;
    if (!online) {
        AccountState refused = emit.state();
        refused.deleteStatus = ScreenStatus::Failure;
        // A new object per refusal, which lets reportDeleteChanges announce each one.
        refused.exception = std::make_shared<InternetRequiredWarning>(QStringLiteral("No internet connection"));
        emit(std::move(refused));
        co_return;
    }
    if (event.confirmFirst) {
        auto ask = ConfirmDialog::show(QStringLiteral("features.settings.presentation.screens.account.dialogs.delete.content"),
                                       QStringLiteral("miscellaneous.dialogs.confirm.title"),
                                       {.confirmText = QStringLiteral("miscellaneous.buttons.delete")});
        const std::optional<bool> answer = co_await std::move(ask);
        // An absent answer and a "no" both end here. No state has been changed yet, so there is
        // nothing to restore.
        if (answer != true || emit.isDone())
            co_return;
    }

    AccountState deleting = emit.state();
    deleting.deleteStatus = ScreenStatus::Loading;
    deleting.exception = nullptr;
    emit(deleting);

    auto remove = failureOf([]() -> QCoro::Task<void> {
        auto task = service<UserService>().deleteMe();
        co_await std::move(task);
    });
    // The emitter is not tested right after this await: a successful deletion must still reach the
    // sign-out when the page has gone.
    FailurePtr failure = co_await std::move(remove);
    if (failure) {
        if (emit.isDone())
            co_return;
        AccountState failed = emit.state();
        failed.deleteStatus = ScreenStatus::Failure;
        failed.exception = std::move(failure);
        emit(std::move(failed));
        co_return;
    }
    // A finished emitter skips just the publishing here. Success goes out before the sign-out, so
    // deleted() does not wait for it.
    if (!emit.isDone()) {
        AccountState done = emit.state();
        done.deleteStatus = ScreenStatus::Success;
        done.exception = nullptr;
        emit(std::move(done));
    }
    // The account no longer exists: nobody may stay signed in to it, whether
    // or not the page is still there to see it.
    auto signOut = failureOf([]() -> QCoro::Task<void> {
        auto task = service<AuthService>().logout();
        co_await std::move(task);
    });
    FailurePtr logoutFailure = co_await std::move(signOut);
    // A failed sign-out is logged and leaves the published Success alone, because the account is
    // already deleted.
    if (logoutFailure)
        logFailedSignOut(*logoutFailure);
}
