// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Floating action button. Kinds: Regular (round, no loading state), Large
// (extended, icon + label, radius 16), Small (radius 12). While loading the
// large and small kinds show a spinner and cannot be pressed.
Item {
    id: root
    enum Kind { Regular, Large, Small }
    // An action a person came to press: toasts keep clear of it.
    readonly property bool keepClearOfToasts: true

    property int kind: CustomFAB.Regular
    property string icon: ""
    property string text
    property var pressAction: null
    property color backgroundColor: Theme.primary
    property color foregroundColor: Theme.colorOnPrimary
    property bool loading: false
    readonly property bool showsLoading: loading && kind !== CustomFAB.Regular
    readonly property bool interactive: !showsLoading && typeof pressAction === "function" && enabled

    implicitWidth: kind === CustomFAB.Large ? row.implicitWidth + 32 : (kind === CustomFAB.Small ? 40 : 56)
    implicitHeight: kind === CustomFAB.Small ? 40 : 56

    KitShadow { anchors.fill: parent; radius: bg.radius; elevation: Theme.elevation1 }
    Rectangle {
        id: bg
        anchors.fill: parent
        radius: root.kind === CustomFAB.Small ? 12 : 16
        color: root.backgroundColor
    }
    Rectangle { anchors.fill: parent; radius: bg.radius; color: "white"; opacity: tap.pressed ? 0.15 : 0 }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: root.kind === CustomFAB.Large ? (root.showsLoading ? 4 : 8) : 0
        KitSpinner {
            visible: root.showsLoading
            width: 16; height: 16
            strokeWidth: 3
            color: root.foregroundColor
            anchors.verticalCenter: parent.verticalCenter
        }
        KitIcon {
            visible: !root.showsLoading && root.icon !== ""
            name: root.icon
            width: 24; height: 24
            color: root.foregroundColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            objectName: "fabLabel"
            visible: root.kind === CustomFAB.Large
            text: root.text
            font: Theme.bodyHeavy
            color: root.foregroundColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    KitTapArea {
        id: tap
        objectName: "tapArea"
        anchors.fill: parent
        enabled: root.interactive
        onTapped: root.pressAction()
    }
}
