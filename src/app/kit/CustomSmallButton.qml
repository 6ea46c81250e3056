// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A pill button (radius 100): icon only, or icon and label in captionHeavy.
// While loading it shows a spinner and cannot be pressed.
Item {
    id: root
    // An action a person came to press: toasts keep clear of it.
    readonly property bool keepClearOfToasts: true
    property string text
    property string icon: ""
    property var pressAction: null
    property color backgroundColor: Theme.primary
    property color foregroundColor: Theme.colorOnPrimary
    property bool loading: false
    readonly property bool interactive: !loading && typeof pressAction === "function" && enabled
    readonly property bool hasLabel: text !== ""

    implicitWidth: hasLabel ? row.implicitWidth + 24 : (loading ? 14 + 10 : 24 + 16)
    implicitHeight: hasLabel ? Math.max(24, label.implicitHeight) + 16 : (loading ? 14 + 10 : 24 + 16)

    Rectangle { anchors.fill: parent; radius: 100; color: root.backgroundColor }
    Rectangle { anchors.fill: parent; radius: 100; color: "white"; opacity: tap.pressed ? 0.15 : 0 }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        KitSpinner {
            visible: root.loading
            width: root.hasLabel ? 24 : 14
            height: width
            strokeWidth: root.hasLabel ? 3 : 2.2
            color: root.foregroundColor
            anchors.verticalCenter: parent.verticalCenter
        }
        KitIcon {
            visible: !root.loading && root.icon !== ""
            name: root.icon
            width: 24; height: 24
            color: root.foregroundColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            id: label
            visible: root.hasLabel
            text: root.text
            font: Theme.captionHeavy
            color: root.foregroundColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    KitTapArea {
        id: tap
        anchors.fill: parent
        enabled: root.interactive
        onTapped: root.pressAction()
        radius: 12
    }
}
