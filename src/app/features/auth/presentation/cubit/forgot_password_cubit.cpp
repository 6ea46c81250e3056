#include "features/auth/presentation/cubit/forgot_password_cubit.h"

#include "core/di/service_container.h"
#include "core/presentation/screen_request.h"
#include "services/auth_service.h"

ForgotPasswordCubit::ForgotPasswordCubit(QObject *parent)
    : Bloc(ForgotPasswordState{}, parent)
{
    on<ForgotPasswordSubmitted>(&ForgotPasswordCubit::onSubmitted, EventPolicy::droppable);
}

const FormRules &ForgotPasswordCubit::rules()
{
    static const FormRules form = FormRules().field(
        QStringLiteral("email"),
        {FormRules::required(QStringLiteral("features.auth.presentation.widgets.forgot_password_form.form.email")),
         FormRules::email()});
    return form;
}

void ForgotPasswordCubit::submit(const QVariantMap &values)
{
    if (rules().isValid(values))
        add(ForgotPasswordSubmitted{values.value(QStringLiteral("email")).toString()});
}

QCoro::Task<void> ForgotPasswordCubit::onSubmitted(const ForgotPasswordSubmitted &event,
                                                   Emitter<ForgotPasswordState> &emit)
{
    const QString email = event.email;
    auto work = [email](ForgotPasswordState &) -> QCoro::Task<void> {
        auto send = service<AuthService>().sendPasswordReset(email);
        co_await std::move(send);
    };
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}
