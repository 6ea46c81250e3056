// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/screen_state.h"
#include "kit/page_machine.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the welcome screen: success once the welcome was recorded.
struct WelcomeState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    bool operator==(const WelcomeState &) const = default;
};

/// The user pressed the start button.
struct WelcomeStarted {};

/// Records that the welcome was seen (the next start goes to the login), then
/// reports success: the login replaces the whole stack. The record is a
/// preference: when it cannot be written the user still goes on.
class WelcomeCubit : public Bloc<std::variant<WelcomeStarted>, WelcomeState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WelcomeState state READ state NOTIFY stateChanged)

public:
    explicit WelcomeCubit(QObject *parent = nullptr);

    Q_INVOKABLE void start() { add(WelcomeStarted{}); }

private:
    static QCoro::Task<void> onStarted(const WelcomeStarted &event, Emitter<WelcomeState> &emit);
};
