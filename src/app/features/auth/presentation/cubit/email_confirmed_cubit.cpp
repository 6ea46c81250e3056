// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/auth/presentation/cubit/email_confirmed_cubit.h"

#include "core/di/service_container.h"
#include "kit/screen_request.h"
#include "navigation/route_table.h"
#include "services/auth_service.h"

// Makes one sign-in attempt when the page opens and then leaves for another page. onOpened stores
// the outcome in the state, and the handler connected here reads status and outcome together to
// choose the synchronisation page or the login. Other states, such as Initial, cause no
// navigation.
EmailConfirmedCubit::EmailConfirmedCubit(QObject *parent)
    : Cubit(EmailConfirmedState{}, parent)
{
    on<EmailConfirmedOpened>(&EmailConfirmedCubit::onOpened, EventPolicy::droppable);
    connect(this, &StateMachineBase::stateChanged, this, [this] {
        const EmailConfirmedState &now = state();
        if (now.status == ScreenStatus::Success && now.outcome == SignedIn)
            replaceAllWith({Routes::plain(Routes::SyncRoute)});
        else if (now.status == ScreenStatus::Failure
                 || (now.status == ScreenStatus::Success && now.outcome == NoPendingCredentials))
            replaceWith(Routes::plain(Routes::LoginRoute));
    });
}

QCoro::Task<void> EmailConfirmedCubit::onOpened(const EmailConfirmedOpened &, Emitter<EmailConfirmedState> &emit)
{
    // The droppable policy covers an event that arrives during an attempt; this status check also
    // stops one that arrives after it, for example at Success.
    if (emit.isDone() || emit.state().status != ScreenStatus::Initial)
        co_return; // once per opening
    auto work = [](EmailConfirmedState &result) -> QCoro::Task<void> {
        AuthService &auth = service<AuthService>();
        // An existing session counts as signed in, so the kept credentials are not tried.
        if (auth.status() == AuthenticationStatus::authenticated) {
            result.outcome = SignedIn;
            co_return;
        }
        auto attempt = auth.loginWithPendingCredentials();
        const bool signedIn = co_await std::move(attempt);
        result.outcome = signedIn ? SignedIn : NoPendingCredentials;
    };
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}
