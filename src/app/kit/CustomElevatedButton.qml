// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// An elevated button rounded 16: icon (or a 16×16 spinner while loading), 12,
// then the label in bodyHeavy. Without a press action the label is
// 0xFFC2C9D1 and it cannot be pressed; loading alone does not disable it.
Item {
    id: root
    property string text
    property string icon: ""
    property color iconColor: foregroundColor
    property var pressAction: null
    property color backgroundColor: Theme.primary
    property color foregroundColor: Theme.colorOnPrimary
    property bool loading: false
    readonly property bool interactive: typeof pressAction === "function" && enabled
    readonly property color labelColor: interactive ? foregroundColor : Theme.disabledLabel

    implicitWidth: row.implicitWidth + 48
    implicitHeight: Math.max(label.implicitHeight, 16) + 32

    KitShadow { anchors.fill: parent; radius: 16; visible: root.interactive }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.interactive ? root.backgroundColor : "#1F000000"
    }
    Rectangle { anchors.fill: parent; radius: 16; color: "white"; opacity: tap.pressed ? 0.15 : 0 }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12
        KitSpinner {
            visible: root.loading
            width: 16; height: 16
            strokeWidth: 3
            color: root.labelColor
            anchors.verticalCenter: parent.verticalCenter
        }
        KitIcon {
            visible: !root.loading && root.icon !== ""
            name: root.icon
            width: 24; height: 24
            color: root.interactive ? root.iconColor : Theme.disabledLabel
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            id: label
            objectName: "elevatedLabel"
            text: root.text
            font: Theme.bodyHeavy
            color: root.labelColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    KitTapArea {
        id: tap
        objectName: "tapArea"
        anchors.fill: parent
        enabled: root.interactive
        onTapped: root.pressAction()
        radius: 16
    }
}
