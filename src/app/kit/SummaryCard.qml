// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Rows of label and value (or a ready-made row element) framed by a 1-pixel
// border rounded 16. rows: [{ label, value, element: Component }].
Item {
    id: root
    property var rows: []

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 32

    Rectangle { anchors.fill: parent; radius: 16; color: "transparent"; border.width: 1; border.color: Theme.lightGrey }
    Column {
        id: column
        x: 16; y: 16
        width: root.width - 32
        spacing: 8
        Repeater {
            model: root.rows
            Loader {
                required property var modelData
                width: column.width
                sourceComponent: modelData.element ? modelData.element : pairRow
                property var row: modelData
            }
        }
    }
    Component {
        id: pairRow
        RowLayout {
            spacing: 12
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: parent.parent.row.label || ""
                font: Theme.bodyHeavy
                color: Theme.colorOnSurface
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "summaryValue"
                Layout.alignment: Qt.AlignTop
                Layout.maximumWidth: parent.width * 0.7
                text: (parent.parent.row.value === undefined || parent.parent.row.value === null) ? "" : String(parent.parent.row.value)
                font: Theme.bodyLight
                color: Theme.colorOnSurface
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
            }
        }
    }
}
