// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The tappable area of the kit's buttons, rows and cards: a click, or Return,
// Enter or Space while it has the keyboard focus (Tab reaches it while it is
// enabled), sends `tapped`. The pointer over it tints it (`tint`), the
// keyboard focus draws a ring round it; `radius` follows the shape under it.
MouseArea {
    id: root
    property real radius: 0
    property bool tint: true
    readonly property bool hovered: containsMouse && enabled
    signal tapped()

    hoverEnabled: true
    activeFocusOnTab: enabled
    cursorShape: enabled ? KitKeys.tapCursor : KitKeys.plainCursor
    onClicked: root.tapped()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            if (!event.isAutoRepeat)
                root.tapped()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: Theme.hoverTint
        visible: root.tint && root.hovered
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -2
        radius: root.radius + 2
        color: "transparent"
        border.width: 2
        border.color: Theme.focusRing
        visible: root.activeFocus
    }
}
