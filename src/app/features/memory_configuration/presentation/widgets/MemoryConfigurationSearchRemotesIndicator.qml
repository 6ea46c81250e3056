// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A box with a dotted border rounded 16: a small grey spinner and the text.
Item {
    id: root
    property string text

    implicitWidth: 320
    implicitHeight: row.implicitHeight + 32

    RoundedBox {
        anchors.fill: parent
        strokeColor: Theme.grey
        strokeWidth: 1
        dashed: true
        dashPattern: [2, 3]
        topLeftRadius: 16; topRightRadius: 16; bottomLeftRadius: 16; bottomRightRadius: 16
    }
    Row {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 32)
        spacing: 12
        KitSpinner {
            width: 16; height: 16
            strokeWidth: 2
            color: Theme.grey
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "searchIndicatorText"
            textFormat: Text.PlainText
            text: root.text
            font: Theme.bodyLight
            color: Theme.grey
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, root.width - 60)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
