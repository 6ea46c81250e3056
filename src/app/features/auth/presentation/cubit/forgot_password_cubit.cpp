// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/auth/presentation/cubit/forgot_password_cubit.h"

#include "core/di/service_container.h"
#include "kit/screen_request.h"
#include "features/auth/utils/auth_routes.h"
#include "services/auth_service.h"

namespace {
// Runs the forgotten-password page: resetRequestOf turns the form's values into an event,
// sendResetEmail passes its address to the auth service, and success replaces the page with the
// e-mail-sent page. The constructor joins these steps into one form.
const FormRules &forgotPasswordRules()
{
    static const FormRules form = FormRules().field(
        QStringLiteral("email"),
        {FormRules::required(QStringLiteral("features.auth.presentation.widgets.forgot_password_form.form.email")),
         FormRules::email()});
    return form;
}

ForgotPasswordSubmitted resetRequestOf(const QVariantMap &values)
{
    // The key must match the field name in forgotPasswordRules; otherwise the address would be an
    // empty string.
    return {values.value(QStringLiteral("email")).toString()};
}

QCoro::Task<void> sendResetEmail(const ForgotPasswordSubmitted &event, Emitter<ForgotPasswordState> &emit)
{
    // The work captures this copy, so it does not depend on the event reference while suspended.
    const QString email = event.email;
    auto work = [email](ForgotPasswordState &) -> QCoro::Task<void> {
        auto send = service<AuthService>().sendPasswordReset(email);
        co_await std::move(send);
    };
    // No failure mapping is passed, so this page adds no failure type of its own.
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}
} // namespace

ForgotPasswordCubit::ForgotPasswordCubit(QObject *parent)
    : Cubit(ForgotPasswordState{}, parent)
    , m_form(formSending<ForgotPasswordSubmitted>(this, forgotPasswordRules(), resetRequestOf, sendResetEmail))
{
    onSuccess(this, [this] {
        replaceWith(AuthRoutes::emailSent("features.auth.presentation.screens.forgot_password.email_sent_subtitle"));
    });
}
