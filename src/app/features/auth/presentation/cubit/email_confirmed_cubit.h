// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/screen_state.h"
#include "kit/page_machine.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the e-mail confirmed screen: where the sign-in attempt leads
/// (status success with its outcome, or status failure when the sign-in failed).
struct EmailConfirmedState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int outcome MEMBER outcome)

public:
    /// An EmailConfirmedCubit::Outcome.
    int outcome = 0;
    bool operator==(const EmailConfirmedState &) const = default;
};

/// The screen was shown: run the sign-in attempt.
struct EmailConfirmedOpened {};

/// After the confirmation link: signs the user in with the credentials kept
/// at registration. Signed in already, or signed in now: the start-up
/// synchronisation replaces the whole stack. No kept credentials (the link
/// was opened elsewhere): the login takes the page's place. The sign-in
/// failed (the credentials are gone either way): status failure with its
/// failure, then the login.
class EmailConfirmedCubit : public Bloc<std::variant<EmailConfirmedOpened>, EmailConfirmedState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EmailConfirmedState state READ state NOTIFY stateChanged)

public:
    enum Outcome { Pending, SignedIn, NoPendingCredentials };
    Q_ENUM(Outcome)

    explicit EmailConfirmedCubit(QObject *parent = nullptr);

    /// Runs the attempt once; later calls do nothing.
    Q_INVOKABLE void open() { add(EmailConfirmedOpened{}); }

private:
    static QCoro::Task<void> onOpened(const EmailConfirmedOpened &event, Emitter<EmailConfirmedState> &emit);
};
