// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/auth/presentation/cubit/welcome_cubit.h"

#include "core/di/service_container.h"
#include "kit/screen_request.h"
#include "navigation/route_table.h"
#include "core/utils/logging.h"
#include "services/app_service.h"

// Turns a press of the start button into a stored preference and a change of page. The handler
// registered here runs the write through runScreenRequest, and the success that follows triggers
// the jump to the login.
WelcomeCubit::WelcomeCubit(QObject *parent)
    : Cubit(WelcomeState{}, parent)
{
    on<WelcomeStarted>(&WelcomeCubit::onStarted, EventPolicy::droppable);
    onSuccess(this, [this] { replaceAllWith({Routes::plain(Routes::LoginRoute)}); });
}

QCoro::Task<void> WelcomeCubit::onStarted(const WelcomeStarted &, Emitter<WelcomeState> &emit)
{
    auto work = [](WelcomeState &) -> QCoro::Task<void> {
        // The exception is caught inside the work, so runScreenRequest sees a normal end and a
        // failed write still leads on.
        try {
            auto record = service<AppService>().setFirstLaunch(false);
            co_await std::move(record);
        } catch (const std::exception &e) {
            // Only the next start is affected: it shows the welcome again.
            qCWarning(lcUi).noquote() << "The first-launch flag could not be written:" << e.what();
        }
    };
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}
