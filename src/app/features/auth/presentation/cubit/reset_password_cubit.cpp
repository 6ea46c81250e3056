#include "features/auth/presentation/cubit/reset_password_cubit.h"

#include "core/di/service_container.h"
#include "core/presentation/screen_request.h"
#include "core/routing/route_table.h"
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
} // namespace

ResetPasswordCubit::ResetPasswordCubit(QObject *parent)
    : Bloc(ResetPasswordState{}, parent)
{
    on<ResetPasswordSubmitted>(&ResetPasswordCubit::onSubmitted, EventPolicy::droppable);
}

const FormRules &ResetPasswordCubit::rules()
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

void ResetPasswordCubit::submit(const QVariant &code, const QVariantMap &values)
{
    if (!rules().isValid(values))
        return;
    const QString text = code.isNull() || !code.isValid() ? QString() : code.toString();
    add(ResetPasswordSubmitted{text, values.value(QStringLiteral("password")).toString(),
                               values.value(QStringLiteral("confirmPassword")).toString()});
}

QCoro::Task<void> ResetPasswordCubit::onSubmitted(const ResetPasswordSubmitted &event,
                                                  Emitter<ResetPasswordState> &emit)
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
    auto task = runScreenRequest(emit, std::move(work));
    co_await std::move(task);
}
