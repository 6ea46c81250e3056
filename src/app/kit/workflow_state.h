// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/exceptions/custom_exception.h"
#include "kit/screen_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

/// What the state of a board, firmware or memory workflow starts with: the
/// board it works with, how it reaches it, and the last failure of any of
/// its operations (look at an operation's status first). A workflow's state
/// derives from it and adds one status per operation.
struct WorkflowState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString deviceId MEMBER deviceId)
    Q_PROPERTY(bool bluetooth READ isBluetooth)
    Q_PROPERTY(bool hasError READ hasError)
    /// The last failure as the user reads it (translated); empty without one.
    Q_PROPERTY(QString errorText READ errorText)
    Q_PROPERTY(bool isWarning READ isWarning)

public:
    ConnectionType connectionType = ConnectionType::bluetooth;
    /// The Bluetooth device id, or the board or gateway id the relay topics carry.
    QString deviceId;
    /// Compared by identity: the same failure raised again is a new state.
    FailurePtr error;

    [[nodiscard]] bool isBluetooth() const { return connectionType == ConnectionType::bluetooth; }
    [[nodiscard]] bool hasError() const { return error != nullptr; }
    [[nodiscard]] QString errorText() const { return screenErrorText(error.get()); }
    [[nodiscard]] bool isWarning() const { return error && !error->isFailure(); }

    bool operator==(const WorkflowState &) const = default;
};
