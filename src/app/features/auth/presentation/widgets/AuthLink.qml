// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A tappable brand-red link text of the account forms (bodyHeavy).
Text {
    id: root
    property var tapAction: null

    font: Theme.bodyHeavy
    color: Theme.primary
    textFormat: Text.PlainText

    KitTapArea {
        anchors.fill: parent
        // Taller than the text, never wider: the link keeps to its column.
        anchors.topMargin: -6
        anchors.bottomMargin: -6
        onTapped: if (typeof root.tapAction === "function") root.tapAction()
        radius: 6
    }
}
