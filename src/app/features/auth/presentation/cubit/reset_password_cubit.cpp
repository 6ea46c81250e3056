// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/auth/presentation/cubit/reset_password_cubit.h"

#include "core/di/service_container.h"
#include "kit/screen_request.h"
#include "navigation/route_table.h"
#include "features/auth/exceptions/auth_exceptions.h"
#include "services/auth_service.h"

namespace {
/// Signed in: back to the start-up synchronisation; else to the login.
QString leaveTarget()
{
    ServiceContainer &container = ServiceContainer::instance();
    const bool signedIn = container.isRegistered<AuthService>()
        && container.get<AuthService>().status() == AuthenticationStatus::authenticated;
    return signedIn ? Routes::SyncRoute : Routes::LoginRoute;
}

const FormRules &resetPasswordRules()
{
    static const FormRules form = FormRules()
        .field(QStringLiteral("password"),
               {FormRules::required(
                   QStringLiteral("features.auth.presentation.widgets.reset_password_form.form.password"))})
        .field(QStringLiteral("confirmPassword"),
               {FormRules::required(
                    QStringLiteral("features.auth.presentation.widgets.reset_password_form.form.confirm_password")),
                FormRules::equalsField(
                    QStringLiteral("password"),
                    QStringLiteral(
                        "features.auth.presentation.widgets.reset_password_form.validation.passwords_not_matching"))});
    return form;
}

QCoro::Task<void> runReset(const ResetPasswordSubmitted &event, Emitter<ResetPasswordState> &emit)
{
    if (emit.isDone())
        co_return;
    if (event.code.isEmpty()) {
        // A link without its code can never succeed: nothing is sent.
        ResetPasswordState failed = emit.state();
        failed.status = ScreenStatus::Failure;
        failed.exception = std::make_shared<InvalidResetLinkFailure>(QStringLiteral("The reset link has no code"));
        failed.leaveTo = leaveTarget();
        emit(std::move(failed));
        co_return;
    }
    const ResetPasswordSubmitted submitted = event;
    auto work = [submitted](ResetPasswordState &) -> QCoro::Task<void> {
        auto reset = service<AuthService>().resetPassword(submitted.code, submitted.password,
                                                          submitted.passwordConfirmation);
        co_await std::move(reset);
    };
    // The sign-in does not change meanwhile: the target is known before the request.
    ResetPasswordState next = emit.state();
    next.leaveTo = leaveTarget();
    emit(std::move(next));
    // The passwords were checked here: what the backend refuses is the
    // link's code (used or expired), which a new link mends.
    auto mapFailure = [](const CustomException &failure, const HttpClientError *http) -> FailurePtr {
        if (http && http->response() && http->statusCode() == 400)
            return std::make_shared<ExpiredResetLinkFailure>(QStringLiteral("The reset code was refused"));
        return failure.clone();
    };
    auto task = runScreenRequest(emit, std::move(work), std::move(mapFailure));
    co_await std::move(task);
}
} // namespace

ResetPasswordCubit::ResetPasswordCubit(QObject *parent)
    : Cubit(ResetPasswordState{}, parent)
    , m_form(formSending<ResetPasswordSubmitted>(
          this, resetPasswordRules(),
          [this](const QVariantMap &values) {
              const QString code = m_code.isNull() || !m_code.isValid() ? QString() : m_code.toString();
              return ResetPasswordSubmitted{code, values.value(QStringLiteral("password")).toString(),
                                            values.value(QStringLiteral("confirmPassword")).toString()};
          },
          runReset))
{
    // Whatever the outcome, the page it names replaces the whole stack.
    connect(this, &StateMachineBase::stateChanged, this, [this] {
        const ResetPasswordState &now = state();
        if (now.status == ScreenStatus::Success || now.status == ScreenStatus::Failure)
            replaceAllWith({Routes::plain(now.leaveTo)});
    });
}

void ResetPasswordCubit::setCode(const QVariant &code)
{
    setArgument(m_code, code);
}
