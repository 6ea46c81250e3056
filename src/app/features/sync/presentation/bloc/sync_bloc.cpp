// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/sync/presentation/bloc/sync_bloc.h"

#include "core/di/service_container.h"
#include "platform/connectivity/network_info.h"
#include "kit/custom_toast.h"
#include "kit/screen_request.h"
#include "navigation/route_table.h"
#include "services/auth_service.h"
#include "services/sync_service/sync_service.h"

SyncBloc::SyncBloc(QObject *parent)
    : Cubit(SyncState{}, parent)
{
    on<SyncOpened>([continued = m_continued](const SyncOpened &event, Emitter<SyncState> &emit) {
        return onOpened(event, emit, continued);
    }, EventPolicy::droppable);
    on<SyncStarted>([continued = m_continued](const SyncStarted &event, Emitter<SyncState> &emit) {
        return onStarted(event, emit, continued);
    }, EventPolicy::droppable);
    on<SyncSignOutRequested>(&SyncBloc::onSignOut, EventPolicy::droppable);
    onSuccess(this, [this] { replaceAllWith({Routes::plain(Routes::HomeRoute)}); });
}

QCoro::Task<void> SyncBloc::onSignOut(const SyncSignOutRequested &, Emitter<SyncState> &)
{
    // Nothing to show while it runs: the guard answers the sign-out by
    // leading to the entry screens. One that fails must not pass for one.
    auto logout = failureOf([]() -> QCoro::Task<void> {
        auto task = service<AuthService>().logout();
        co_await std::move(task);
    });
    const FailurePtr failure = co_await std::move(logout);
    if (failure)
        FailureToast::show(failure);
}

void SyncBloc::continueInBackground()
{
    *m_continued = true;
    replaceAllWith({Routes::plain(Routes::HomeRoute)});
}

QCoro::Task<void> SyncBloc::onOpened(const SyncOpened &, Emitter<SyncState> &emit, std::shared_ptr<const bool> continued)
{
    if (emit.isDone() || emit.state().status != ScreenStatus::Initial)
        co_return;
    NetworkInfo network; // lives while its check runs
    auto check = network.isOnline();
    const bool online = co_await std::move(check);
    if (emit.isDone())
        co_return; // the screen went away meanwhile
    if (!online) {
        SyncState skipped = emit.state();
        skipped.status = ScreenStatus::Success;
        skipped.offline = true;
        emit(std::move(skipped));
        co_return;
    }
    const SyncStarted started;
    auto task = onStarted(started, emit, std::move(continued));
    co_await std::move(task);
}

QCoro::Task<void> SyncBloc::onStarted(const SyncStarted &, Emitter<SyncState> &emit, std::shared_ptr<const bool> continued)
{
    auto work = [](SyncState &) -> QCoro::Task<void> {
        auto sync = service<SyncService>().syncAll();
        co_await std::move(sync);
    };
    FailurePtr failure;
    auto keep = [&failure](const CustomException &f, const HttpClientError *) {
        failure = f.clone();
        return f.clone();
    };
    auto task = runScreenRequest(emit, std::move(work), keep);
    co_await std::move(task);
    // Gone on before it ended: no retry panel shows the failure any more.
    if (failure && *continued)
        FailureToast::show(failure);
}
