#pragma once

#include "core/presentation/form_rules.h"
#include "core/presentation/screen_state.h"
#include "core/presentation/state_machine.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the reset-password screen. Whatever the outcome the screen then
/// leaves for `leaveTo`: the start-up synchronisation when signed in, the
/// login otherwise.
struct ResetPasswordState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString leaveTo MEMBER leaveTo)

public:
    QString leaveTo;
    bool operator==(const ResetPasswordState &) const = default;
};

/// Sets the new password with the link's one-time code.
struct ResetPasswordSubmitted {
    QString code; // empty: the link carried none
    QString password;
    QString passwordConfirmation;
};

/// Sets a new password with the code of the reset link. Without a code
/// nothing is sent and the state fails with InvalidResetLinkFailure. Every
/// outcome (success, failure) names where the screen goes next. A submit
/// while one runs is dropped.
class ResetPasswordCubit : public Bloc<std::variant<ResetPasswordSubmitted>, ResetPasswordState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ResetPasswordState state READ state NOTIFY stateChanged)

public:
    explicit ResetPasswordCubit(QObject *parent = nullptr);

    /// Fields: "password", "confirmPassword".
    static const FormRules &rules();
    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return rules().errorOf(field, values);
    }
    /// `code` is the route argument (null or undefined when the link had none).
    Q_INVOKABLE void submit(const QVariant &code, const QVariantMap &values);

private:
    static QCoro::Task<void> onSubmitted(const ResetPasswordSubmitted &event, Emitter<ResetPasswordState> &emit);
};
