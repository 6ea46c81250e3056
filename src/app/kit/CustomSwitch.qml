// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A 22-high switch: selected, red thumb on pale red; off, grey thumb on
// 0xFFF0F2F3 with an outline. Without a change action it is disabled.
Item {
    id: root
    property bool value: false
    property var changeAction: null
    readonly property bool interactive: typeof changeAction === "function" && enabled

    implicitWidth: 40
    implicitHeight: 22
    opacity: interactive ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.value ? Theme.paleRed : "#F0F2F3"
        border.width: root.value ? 0 : 1
        border.color: "#F0F2F3"
    }
    Rectangle {
        width: 16; height: 16; radius: 8
        anchors.verticalCenter: parent.verticalCenter
        x: root.value ? root.width - width - 3 : 3
        color: root.value ? Theme.primary : Theme.grey
        Behavior on x { NumberAnimation { duration: 120 } }
    }
    KitTapArea {
        anchors.fill: parent
        enabled: root.interactive
        onTapped: root.changeAction(!root.value)
        radius: height / 2
    }
}
