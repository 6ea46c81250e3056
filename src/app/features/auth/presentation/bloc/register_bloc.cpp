// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/auth/presentation/bloc/register_bloc.h"

#include "core/di/service_container.h"
#include "kit/screen_request.h"
#include "features/auth/exceptions/auth_exceptions.h"
#include "features/auth/utils/auth_routes.h"
#include "services/auth_service.h"

#include <QJsonObject>

namespace {
/// The backend's answer for an e-mail that is taken: {"error": {"name": "user_already_exists"}}.
bool isUserAlreadyExists(const HttpClientError *http)
{
    // Without a response there is no body to inspect, so the failure cannot be recognised as a
    // taken e-mail.
    if (!http || !http->response())
        return false;
    // A body that is not an object converts to an empty one, and a missing "error" gives an
    // undefined value; both then fail the isObject test and count as a different failure.
    const QJsonValue error = http->response()->body.toObject().value(QStringLiteral("error"));
    return error.isObject() && error.toObject().value(QStringLiteral("name")) == QStringLiteral("user_already_exists");
}

// The rules are built on the first call and shared by later pages. "country" is listed without
// rules, so it may stay empty, while "confirmPassword" must be filled in and also equal
// "password".
const FormRules &registerRules()
{
    static const FormRules form = FormRules()
        .field(QStringLiteral("email"),
               {FormRules::required(QStringLiteral("features.auth.presentation.widgets.register_form.form.email")),
                FormRules::email()})
        .field(QStringLiteral("companyName"),
               {FormRules::required(QStringLiteral("features.auth.presentation.widgets.register_form.form.company_name"))})
        .field(QStringLiteral("country"), {})
        .field(QStringLiteral("password"),
               {FormRules::required(QStringLiteral("features.auth.presentation.widgets.register_form.form.password"))})
        .field(QStringLiteral("confirmPassword"),
               {FormRules::required(
                    QStringLiteral("features.auth.presentation.widgets.register_form.form.confirm_password")),
                FormRules::equalsField(
                    QStringLiteral("password"),
                    QStringLiteral("features.auth.presentation.widgets.register_form.validation.passwords_not_matching"))})
        .field(QStringLiteral("dataConsent"),
               {FormRules::checked(
                   QStringLiteral("features.auth.presentation.widgets.register_form.validation.data_consent_required"))});
    return form;
}

// Picks the values to send out of the form's map. The initialisers follow the member order of
// RegisterSubmitted, not the order of the form's fields; all four are QString, so a swap would
// still compile. "confirmPassword" and "dataConsent" serve only the form's checks and are left out
// here.
RegisterSubmitted registrationOf(const QVariantMap &values)
{
    return {values.value(QStringLiteral("email")).toString(), values.value(QStringLiteral("password")).toString(),
            values.value(QStringLiteral("companyName")).toString(), values.value(QStringLiteral("country")).toString()};
}

QCoro::Task<void> runRegistration(const RegisterSubmitted &event, Emitter<RegisterState> &emit)
{
    // This copy is what the work captures, so its values stay available across both awaits without
    // relying on the event reference.
    const RegisterSubmitted submitted = event;
    auto work = [submitted](RegisterState &) -> QCoro::Task<void> {
        AuthService &auth = service<AuthService>();
        RegisterApiRequest request;
        // The e-mail address doubles as the user name, so both request fields get the same text.
        request.username = submitted.email;
        request.email = submitted.email;
        request.password = submitted.password;
        request.companyName = submitted.companyName;
        request.country = submitted.country;
        auto create = auth.registerUser(std::move(request));
        // If creating the account throws, the work ends here and no credentials are kept for it.
        co_await std::move(create);
        // Only after the account exists: the confirmation link signs in with them.
        auto keep = auth.savePendingCredentials(submitted.email, submitted.password);
        co_await std::move(keep);
    };
    auto mapFailure = [](const CustomException &failure, const HttpClientError *http) -> FailurePtr {
        // The decision rests on the error name in the body, not on the status code, so other
        // refusals with the same status keep their own failure, passed on as a clone.
        if (isUserAlreadyExists(http))
            return std::make_shared<UserAlreadyExists>(QStringLiteral("User with this email already exists"));
        return failure.clone();
    };
    auto task = runScreenRequest(emit, std::move(work), std::move(mapFailure));
    co_await std::move(task);
}
} // namespace

RegisterBloc::RegisterBloc(QObject *parent)
    : Cubit(RegisterState{}, parent)
    , m_form(formSending<RegisterSubmitted>(this, registerRules(), registrationOf, runRegistration))
{
    // The work covers both creating the account and keeping the credentials, so the move to the
    // next page comes after both.
    onSuccess(this, [this] {
        replaceWith(AuthRoutes::emailSent("features.auth.presentation.screens.register.confirm_email.subtitle"));
    });
}
