// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A memory's type in the memory list: pale red, memory icon, the size over
// the type code as stored, in brand red.
Rectangle {
    id: root
    property string size
    property string type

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
            Text { textFormat: Text.PlainText; text: root.size; font: Theme.font(14, Font.DemiBold); color: Theme.primary }
            Text { textFormat: Text.PlainText; text: root.type; font: Theme.font(10, Font.Normal); color: Theme.primary }
        }
    }
}
