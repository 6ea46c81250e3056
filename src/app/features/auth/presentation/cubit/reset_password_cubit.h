// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"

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
/// outcome (success, failure) names where the screen goes next, and that
/// page then replaces the whole stack. A submit while one runs is dropped.
class ResetPasswordCubit : public Bloc<std::variant<ResetPasswordSubmitted>, ResetPasswordState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageForm *form READ form CONSTANT)
    Q_PROPERTY(ResetPasswordState state READ state NOTIFY stateChanged)
    /// The link's code, the route argument `code` (null or undefined when the
    /// link had none).
    Q_PROPERTY(QVariant code READ code WRITE setCode NOTIFY setupChanged)

public:
    /// Fields: "password", "confirmPassword".
    explicit ResetPasswordCubit(QObject *parent = nullptr);
    [[nodiscard]] PageForm *form() const { return m_form; }

    [[nodiscard]] QVariant code() const { return m_code; }
    void setCode(const QVariant &code);

private:
    QVariant m_code;

    PageForm *m_form = nullptr;
};
