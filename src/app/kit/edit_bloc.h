// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"
#include "kit/screen_state.h"
#include "kit/state_machine.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <variant>

/// State of a screen that saves one item. Failures compare by identity.
struct EditState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS

public:
    /// Keeps the previous exception when none is given.
    [[nodiscard]] EditState copyWith(ScreenStatus::Status newStatus, FailurePtr newException = nullptr) const
    {
        EditState next;
        next.status = newStatus;
        next.exception = newException ? std::move(newException) : exception;
        return next;
    }

    bool operator==(const EditState &) const = default;
};

/// Asks EditBloc to run the save `action`.
struct EditSubmitted {
    std::function<QCoro::Task<void>()> action;
};

/// Runs the save action each submission carries: loading, then success or
/// failure with the wrapped exception.
class EditBloc : public Bloc<std::variant<EditSubmitted>, EditState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the edit screen's C++ side")
    Q_PROPERTY(EditState state READ state NOTIFY stateChanged)

public:
    explicit EditBloc(QObject *parent = nullptr);

    void submit(std::function<QCoro::Task<void>()> action) { add(EditSubmitted{std::move(action)}); }


private:
    static QCoro::Task<void> onSubmitted(const EditSubmitted &event, Emitter<EditState> &emit);
};
