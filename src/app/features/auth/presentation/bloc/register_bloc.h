#pragma once

#include "core/presentation/form_rules.h"
#include "core/presentation/screen_state.h"
#include "core/presentation/state_machine.h"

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
/// submit while one runs is dropped.
class RegisterBloc : public Bloc<std::variant<RegisterSubmitted>, RegisterState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RegisterState state READ state NOTIFY stateChanged)

public:
    explicit RegisterBloc(QObject *parent = nullptr);

    /// Fields: "email", "companyName", "country", "password",
    /// "confirmPassword", "dataConsent" (a boolean).
    static const FormRules &rules();
    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return rules().errorOf(field, values);
    }
    /// Sends RegisterSubmitted when the form is valid; otherwise nothing.
    Q_INVOKABLE void submit(const QVariantMap &values);

private:
    static QCoro::Task<void> onSubmitted(const RegisterSubmitted &event, Emitter<RegisterState> &emit);
};
