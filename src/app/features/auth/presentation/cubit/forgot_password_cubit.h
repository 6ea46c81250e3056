#pragma once

#include "core/presentation/form_rules.h"
#include "core/presentation/screen_state.h"
#include "core/presentation/state_machine.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the forgot-password screen: the shared status and failure only.
struct ForgotPasswordState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    bool operator==(const ForgotPasswordState &) const = default;
};

/// Asks the backend to send the reset e-mail.
struct ForgotPasswordSubmitted {
    QString email;
};

/// Has the backend send a password-reset e-mail. A submit while one runs is
/// dropped.
class ForgotPasswordCubit : public Bloc<std::variant<ForgotPasswordSubmitted>, ForgotPasswordState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ForgotPasswordState state READ state NOTIFY stateChanged)

public:
    explicit ForgotPasswordCubit(QObject *parent = nullptr);

    /// The form's one field: "email".
    static const FormRules &rules();
    Q_INVOKABLE QString fieldError(const QString &field, const QVariantMap &values) const
    {
        return rules().errorOf(field, values);
    }
    Q_INVOKABLE void submit(const QVariantMap &values);

private:
    static QCoro::Task<void> onSubmitted(const ForgotPasswordSubmitted &event, Emitter<ForgotPasswordState> &emit);
};
