// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Where a screen (or a workflow) stands. Every screen state carries one.
/// QML reads it as `ScreenStatus.Loading`; C++ as `ScreenStatus::Loading`.
namespace ScreenStatus {
Q_NAMESPACE
QML_ELEMENT

enum Status { Initial, Loading, Success, Failure };
Q_ENUM_NS(Status)

} // namespace ScreenStatus

/// The part every screen state shares: the status and, after a failure, the
/// failure itself. A screen's own state derives from it (a `Q_GADGET` with
/// `QML_ANONYMOUS`), adds its data members and is published whole by its
/// state machine; QML binds `machine.state.status`, `machine.state.errorText`
/// and the data members.
///
/// Failures compare by identity: two states holding equal-looking failures
/// raised twice are different states, so the second failure is shown again.
struct ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(ScreenStatus::Status status MEMBER status)
    Q_PROPERTY(bool loading READ isLoading)
    Q_PROPERTY(bool hasFailure READ hasFailure)
    /// The failure as the user reads it: the translation of its key, or its
    /// developer text while the debug switch is on; empty without failure.
    Q_PROPERTY(QString errorText READ errorText)
    /// The failure is a warning (shown as a warning toast, not an error).
    Q_PROPERTY(bool isWarning READ isWarning)
    /// How long its toast stays (a CustomToast::Lifetime): until it is
    /// closed when the text names a path to read or copy.
    Q_PROPERTY(int errorLifetime READ errorLifetime)

public:
    ScreenStatus::Status status = ScreenStatus::Initial;
    FailurePtr exception;

    [[nodiscard]] bool isLoading() const { return status == ScreenStatus::Loading; }
    [[nodiscard]] bool hasFailure() const { return exception != nullptr; }
    [[nodiscard]] bool isWarning() const { return exception && !exception->isFailure(); }
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] int errorLifetime() const;

    bool operator==(const ScreenState &) const = default;
};

/// The translated text of `failure` as every screen shows it (empty for none):
/// its class's text, then on a line of its own its detail's text when it has
/// one; an unknown failure with a detail is told by the detail alone.
QString screenErrorText(const CustomException *failure);
/// Whether the text of `failure` names a path (a folder, a file), which the
/// person reads at leisure or copies: its toast stays until it is closed.
bool screenErrorNamesPath(const CustomException *failure);
