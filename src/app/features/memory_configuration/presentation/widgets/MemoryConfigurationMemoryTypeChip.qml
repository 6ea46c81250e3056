// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A memory's type in the memory list: pale red, memory icon, the label
// "Memory type" over the type as every page writes it ("30 • Standard"),
// in brand red.
Rectangle {
    id: root
    property string memoryType

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: 8
    color: Theme.paleRed
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        KitIcon { name: "memory"; width: 20; height: 20; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "memoryTypeChip.label"
                textFormat: Text.PlainText
                text: Tr.tr("models.memory_type.size")
                font: Theme.font(10, Font.Normal)
                color: Theme.primary
            }
            Text {
                objectName: "memoryTypeChip.value"
                textFormat: Text.PlainText
                text: root.memoryType
                font: Theme.font(14, Font.DemiBold)
                color: Theme.primary
            }
        }
    }
}
