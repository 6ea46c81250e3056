// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Submit button, as wide as its page makes it: brand red, label in
// subheaderHeavy white; while loading a white 20×20 spinner stands in for
// the label. No press action means disabled (screens pass none while
// loading).
Item {
    id: root
    // An action a person came to press: toasts keep clear of it.
    readonly property bool keepClearOfToasts: true
    property string text
    property var pressAction: null
    property bool loading: false
    readonly property bool interactive: typeof pressAction === "function" && enabled

    implicitWidth: label.implicitWidth + 32
    implicitHeight: Math.max(label.implicitHeight, 20) + 32

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.primary
        opacity: root.interactive || root.loading ? 1 : 0.5
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "white"
        opacity: tap.pressed && root.interactive ? 0.15 : 0
    }
    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        visible: !root.loading
        text: root.text
        font: Theme.subheaderHeavy
        color: Theme.colorOnPrimary
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }
    KitSpinner {
        anchors.centerIn: parent
        visible: root.loading
        width: 20; height: 20
        strokeWidth: 2
        color: "white"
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
