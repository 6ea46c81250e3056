// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"

#include <QObject>
#include <QString>

/// Tells every workflow of a board that another workflow changed what the
/// board is (a firmware was started on it), so that a page which shows the
/// board's state reads it again instead of showing it as it was. Workflows
/// of one board name it by the same link and device id; a workflow that
/// changes the board it holds itself (a parameter write) keeps its own state
/// and says nothing here.
class BoardChanges : public QObject {
    Q_OBJECT

public:
    static BoardChanges &instance();

    /// A start of a firmware was asked of the board `deviceId` over `link`
    /// and has ended, well or not: an answer that was lost may still have
    /// started it.
    void announceFirmwareStart(Enums::ConnectionType link, const QString &deviceId);

Q_SIGNALS:
    void firmwareStarted(Enums::ConnectionType link, const QString &deviceId);

private:
    BoardChanges() = default;
};
