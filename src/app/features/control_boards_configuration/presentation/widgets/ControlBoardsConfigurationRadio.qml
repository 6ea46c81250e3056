// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A compact radio button: a ring, filled in the accent colour when selected.
Item {
    id: root
    property bool selected: false
    property var pressAction: null
    implicitWidth: 24
    implicitHeight: 24
    opacity: enabled ? 1 : 0.5

    Rectangle {
        anchors.centerIn: parent
        width: 20; height: 20; radius: 10
        color: "transparent"
        border.width: 2
        border.color: root.selected ? Theme.primary : Theme.colorOnSurfaceVariant
        Rectangle {
            anchors.centerIn: parent
            width: 10; height: 10; radius: 5
            color: Theme.primary
            visible: root.selected
        }
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -8
        enabled: root.enabled && typeof root.pressAction === "function"
        onClicked: root.pressAction()
    }
}
