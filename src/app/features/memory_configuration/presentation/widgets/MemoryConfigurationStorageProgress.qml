// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// A bar filled to `fraction` (0 to 1; brand red on pale red), and under it
// the used and the free captions (the free number may be negative).
ColumnLayout {
    id: root
    property int used: 0
    property int free: 0
    property real fraction: 0
    property string rowPrefix: "storage"

    spacing: 8

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 8
        radius: 4
        color: Theme.paleRed
        Rectangle {
            width: parent.width * root.fraction
            height: parent.height
            radius: 4
            color: Theme.primary
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: root.rowPrefix + ".used"
            Layout.fillWidth: true
            Layout.preferredWidth: 0 // gives way to the row's other items
            textFormat: Text.PlainText
            text: Tr.tr("models.memory.used_space") + " " + root.used
            font: Theme.captionLight
            color: Theme.grey
        }
        Text {
            objectName: root.rowPrefix + ".free"
            textFormat: Text.PlainText
            text: Tr.tr("models.memory.free_space") + " " + root.free
            font: Theme.captionLight
            color: Theme.grey
            horizontalAlignment: Text.AlignRight
        }
    }
}
