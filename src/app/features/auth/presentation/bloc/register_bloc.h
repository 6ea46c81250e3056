// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the registration screen: the shared status and failure only.
struct RegisterState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    bool operator==(const RegisterState &) const = default;
};

/// The user submitted the registration form.
struct RegisterSubmitted {
    QString email;
    QString password;
    QString companyName;
    QString country; // may be empty
};

/// Creates the account, then keeps e-mail and password as pending
/// credentials (secure store only) so the confirmation link can sign the
/// user in. An e-mail that already has an account is UserAlreadyExists. A
/// submit while one runs is dropped. Once the account exists the e-mail-sent
/// page takes the page's place (replace).
class RegisterBloc : public Bloc<std::variant<RegisterSubmitted>, RegisterState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageForm *form READ form CONSTANT)
    Q_PROPERTY(RegisterState state READ state NOTIFY stateChanged)

public:
    /// Fields: "email", "companyName", "country", "password",
    /// "confirmPassword", "dataConsent" (a boolean).
    explicit RegisterBloc(QObject *parent = nullptr);
    [[nodiscard]] PageForm *form() const { return m_form; }

private:
    PageForm *m_form = nullptr;
};
