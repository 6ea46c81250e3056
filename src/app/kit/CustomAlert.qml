// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Inline warning box: amber icon and title, message underneath.
Item {
    id: root
    property string title
    property string message
    property string kind: "warning"

    implicitWidth: 320
    implicitHeight: row.implicitHeight + 32

    KitShadow { anchors.fill: parent; radius: 16; elevation: Theme.elevation1 }
    Rectangle { anchors.fill: parent; radius: 16; color: "#FCEEC6" }
    Row {
        id: row
        x: 16; y: 16
        width: root.width - 32
        spacing: 16
        KitIcon { name: "warning"; width: 24; height: 24; color: "#B68C15" }
        Column {
            width: row.width - 40
            spacing: 6
            Text { textFormat: Text.PlainText; width: parent.width; text: root.title; font: Theme.bodyHeavy; color: "#B68C15"; wrapMode: Text.Wrap }
            Text { textFormat: Text.PlainText; width: parent.width; text: root.message; font: Theme.bodyLight; color: Theme.colorOnSurface; wrapMode: Text.Wrap }
        }
    }
}
