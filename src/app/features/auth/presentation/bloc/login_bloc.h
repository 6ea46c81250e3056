#pragma once

#include "core/presentation/form_rules.h"
#include "core/presentation/screen_state.h"
#include "core/presentation/state_machine.h"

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
/// registration credentials. A submit while one runs is dropped.
class LoginBloc : public Bloc<std::variant<LoginSubmitted>, LoginState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LoginState state READ state NOTIFY stateChanged)

public:
    explicit LoginBloc(QObject *parent = nullptr);

    /// The form's fields: "email", "password".
    static const FormRules &rules();
    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return rules().errorOf(field, values);
    }
    /// Sends LoginSubmitted when the form is valid; otherwise nothing.
    Q_INVOKABLE void submit(const QVariantMap &values);

private:
    static QCoro::Task<void> onSubmitted(const LoginSubmitted &event, Emitter<LoginState> &emit);
};
