// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// An elevated button rounded 16: icon (or a 16×16 spinner while loading), 12,
// then the label in bodyHeavy. Without a press action it looks disabled (a
// pale fill, the label 0xFFC2C9D1, no shadow) and cannot be pressed; while
// loading it cannot be pressed either but keeps its colours and shadow: a
// button at work never looks disabled.
Item {
    id: root
    // An action a person came to press: toasts keep clear of it.
    readonly property bool keepClearOfToasts: true
    property string text
    property string icon: ""
    property color iconColor: foregroundColor
    property var pressAction: null
    property color backgroundColor: Theme.primary
    property color foregroundColor: Theme.colorOnPrimary
    property bool loading: false
    readonly property bool interactive: typeof pressAction === "function" && enabled
    // Drawn as a button that can be pressed: it can, or it is at work.
    readonly property bool looksEnabled: interactive || (loading && enabled)
    readonly property color fillColor: looksEnabled ? backgroundColor : Theme.disabledFill
    readonly property color labelColor: looksEnabled ? foregroundColor : Theme.disabledLabel

    implicitWidth: row.implicitWidth + 48
    implicitHeight: Math.max(label.implicitHeight, 16) + 32

    KitShadow { anchors.fill: parent; radius: 16; visible: root.looksEnabled }
    Rectangle {
        objectName: "elevatedFill"
        anchors.fill: parent
        radius: 16
        color: root.fillColor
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
            color: root.looksEnabled ? root.iconColor : Theme.disabledLabel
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
