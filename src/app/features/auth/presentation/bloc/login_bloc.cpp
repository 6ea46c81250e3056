// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/auth/presentation/bloc/login_bloc.h"

#include "core/di/service_container.h"
#include "kit/screen_request.h"
#include "navigation/route_table.h"
#include "core/utils/logging.h"
#include "features/auth/exceptions/auth_exceptions.h"
#include "services/auth_service.h"

namespace {
// Runs the login page from form to navigation. The constructor joins loginRules, loginOf and
// runLogin into one form, so submitted values become a LoginSubmitted and then a request to the
// auth service; success leads to the synchronisation page. The names "email" and "password" must
// be the same in loginRules and loginOf, because a key absent from the map would silently give an
// empty string.
const FormRules &loginRules()
{
    static const FormRules form = FormRules()
        .field(QStringLiteral("email"),
               {FormRules::required(QStringLiteral("features.auth.presentation.widgets.login_form.form.email")),
                FormRules::email()})
        .field(QStringLiteral("password"),
               {FormRules::required(QStringLiteral("features.auth.presentation.widgets.login_form.form.password"))});
    return form;
}

LoginSubmitted loginOf(const QVariantMap &values)
{
    return {values.value(QStringLiteral("email")).toString(), values.value(QStringLiteral("password")).toString()};
}

QCoro::Task<void> runLogin(const LoginSubmitted &event, Emitter<LoginState> &emit)
{
    const AuthApiRequest request{event.email, event.password};
    // The request is captured by value, so the work does not rely on the event reference while it
    // is suspended.
    auto work = [request](LoginState &) -> QCoro::Task<void> {
        AuthService &auth = service<AuthService>();
        auto signIn = auth.login(request);
        // If the login throws, the clearing below is never reached and the pending credentials
        // stay.
        co_await std::move(signIn);
        // Credentials kept from a registration are not needed any more.
        try {
            auto clear = auth.clearPendingCredentials();
            co_await std::move(clear);
        } catch (const std::exception &e) {
            // The user is signed in by now, so this error is only logged; letting it out would
            // turn a successful sign-in into a failure.
            qCWarning(lcAuth).noquote() << "Pending credentials could not be removed:" << e.what();
        }
    };
    auto mapFailure = [](const CustomException &failure, const HttpClientError *http) -> FailurePtr {
        // Only an answer with status 400 counts as wrong credentials. With no response, or with a
        // status such as 500, the original failure is passed on as a clone.
        if (http && http->response() && http->statusCode() == 400)
            return std::make_shared<LoginInvalidCredentials>(QStringLiteral("Invalid credentials"));
        return failure.clone();
    };
    auto task = runScreenRequest(emit, std::move(work), std::move(mapFailure));
    co_await std::move(task);
}
} // namespace

LoginBloc::LoginBloc(QObject *parent)
    : Cubit(LoginState{}, parent)
    , m_form(formSending<LoginSubmitted>(this, loginRules(), loginOf, runLogin))
{
    // Signed in: the start-up synchronisation replaces the whole stack.
    onSuccess(this, [this] { replaceAllWith({Routes::plain(Routes::SyncRoute)}); });
}

void LoginBloc::openForgotPassword()
{
    navigateTo(Routes::plain(Routes::ForgotPasswordRoute));
}

void LoginBloc::openRegister()
{
    navigateTo(Routes::plain(Routes::RegisterRoute));
}
