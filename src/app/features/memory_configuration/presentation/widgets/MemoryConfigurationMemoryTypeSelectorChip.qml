// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One memory type: the size (14, semi-bold) over the translated type (10).
// Selected: brand red on pale red with a pale red border; otherwise grey on
// transparent with a grey border. Tapping the selected chip does nothing.
Rectangle {
    id: root
    property bool selected: false
    // The translation key of the type.
    property string typeKey
    property int size: 0
    property var tapAction: null

    implicitWidth: Math.max(column.implicitWidth + 32, 72)
    implicitHeight: column.implicitHeight + 16
    radius: 12
    color: selected ? Theme.paleRed : "transparent"
    border.width: 1
    border.color: selected ? Theme.paleRed : Theme.grey

    Column {
        id: column
        anchors.centerIn: parent
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: String(root.size)
            font: Theme.font(14, Font.DemiBold)
            color: root.selected ? Theme.primary : Theme.grey
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: Tr.tr(root.typeKey)
            font: Theme.font(10, Font.Normal)
            color: root.selected ? Theme.primary : Theme.grey
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: !root.selected && typeof root.tapAction === "function"
        onClicked: root.tapAction()
    }
}
