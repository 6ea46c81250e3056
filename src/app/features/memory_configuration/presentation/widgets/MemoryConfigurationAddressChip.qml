// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A memory's address in the memory list: light grey, location icon, grey text.
Rectangle {
    id: root
    property string address
    property real maximumWidth: 280

    implicitWidth: Math.min(row.implicitWidth + 16, maximumWidth)
    implicitHeight: Math.max(row.implicitHeight, 20) + 8
    radius: 8
    color: Theme.lightGrey
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        KitIcon { name: "location_pin"; width: 20; height: 20; color: Theme.grey; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            width: Math.min(implicitWidth, root.maximumWidth - 42)
            text: root.address
            font: Theme.font(14, Font.DemiBold)
            color: Theme.grey
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
