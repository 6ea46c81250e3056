// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A screen with the application overlay, for render_qml --open confirm|pin|toast.
Item {
    BaseSecondaryScreen {
        anchors.fill: parent
        headingTitle: "Connection"
        headingSubtitle: "Reading the board password"
        LabeledText { width: parent.width; label: "Board"; value: "Gate north entrance" }
    }
    AppOverlay { anchors.fill: parent }
}
