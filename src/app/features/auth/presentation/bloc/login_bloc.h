// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the login screen: the shared status and failure only.
struct LoginState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    bool operator==(const LoginState &) const = default;
};

/// The user submitted the login form.
struct LoginSubmitted {
    QString email;
    QString password;
};

/// Signs the user in with e-mail and password. A 400 from the backend is
/// "wrong e-mail or password" (LoginInvalidCredentials); nothing stored is
/// touched by a refused sign-in. A successful sign-in removes any pending
/// registration credentials; the start-up synchronisation then replaces the
/// whole stack. A submit while one runs is dropped. The links lead to the
/// forgotten password and the registration.
class LoginBloc : public Bloc<std::variant<LoginSubmitted>, LoginState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageForm *form READ form CONSTANT)
    Q_PROPERTY(LoginState state READ state NOTIFY stateChanged)

public:
    /// The form's fields: "email", "password".
    explicit LoginBloc(QObject *parent = nullptr);
    [[nodiscard]] PageForm *form() const { return m_form; }

    /// The links: the forgotten password and the registration pages.
    Q_INVOKABLE void openForgotPassword();
    Q_INVOKABLE void openRegister();

private:
    PageForm *m_form = nullptr;
};
