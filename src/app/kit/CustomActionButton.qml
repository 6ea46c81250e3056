// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A text button. While loading a 20×20 brand-red spinner (with 24 to its
// right) replaces it and it cannot be pressed. Grey without a press action.
Item {
    id: root
    property string text
    property var pressAction: null
    property color color: Theme.primary
    property var textFont: undefined
    property int textAlignment: Text.AlignHCenter
    property bool loading: false
    readonly property bool interactive: !loading && typeof pressAction === "function" && enabled

    implicitWidth: loading ? 44 : label.implicitWidth + 24
    implicitHeight: Math.max(label.implicitHeight, 20) + 16

    Rectangle { anchors.fill: parent; radius: 8; color: Theme.lightGrey; opacity: tap.pressed ? 1 : 0 }
    Text {
        textFormat: Text.PlainText
        id: label
        anchors.fill: parent
        anchors.leftMargin: 12; anchors.rightMargin: 12
        visible: !root.loading
        text: root.text
        font: root.textFont !== undefined ? root.textFont : Theme.subheaderHeavy
        color: typeof root.pressAction === "function" ? root.color : Theme.grey
        horizontalAlignment: root.textAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    KitSpinner {
        visible: root.loading
        anchors.verticalCenter: parent.verticalCenter
        x: 0
        width: 20; height: 20
        strokeWidth: 3
        color: Theme.primary
    }
    KitTapArea {
        id: tap
        anchors.fill: parent
        enabled: root.interactive
        onTapped: root.pressAction()
        radius: 12
    }
}
