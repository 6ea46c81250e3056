// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"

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
/// dropped. Once the e-mail went out the e-mail-sent page takes the page's
/// place (replace).
class ForgotPasswordCubit : public Bloc<std::variant<ForgotPasswordSubmitted>, ForgotPasswordState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageForm *form READ form CONSTANT)
    Q_PROPERTY(ForgotPasswordState state READ state NOTIFY stateChanged)

public:
    /// The form's one field: "email".
    explicit ForgotPasswordCubit(QObject *parent = nullptr);
    [[nodiscard]] PageForm *form() const { return m_form; }

private:
    PageForm *m_form = nullptr;
};
