// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import OrvApp

// A three-dot button opening `menu` (a MenuModel the machine built) under it;
// an entry is named `rowPrefix` + key and a tap tells `chosen(key)`.
Item {
    id: root
    property MenuModel menu: null
    property string rowPrefix: ""
    signal chosen(string key)
    implicitWidth: 24
    implicitHeight: 24

    function open() { menu.popup(root, 0, root.height) }

    KitIcon { anchors.fill: parent; name: "more_vert"; color: Theme.colorOnSurface }
    KitTapArea { objectName: "popupMenuButton"; anchors.fill: parent; radius: 12; onTapped: root.open() }

    Menu {
        id: menu
        objectName: "popupMenu"
        padding: 0
        background: Rectangle {
            implicitWidth: 200
            radius: 16
            color: Theme.surface
            border.width: 1
            border.color: Theme.lightGrey
        }
        Repeater {
            model: root.menu
            MenuItem {
                id: entry
                required property string key
                required property string label
                required property string iconName
                required property bool isEnabled
                objectName: root.rowPrefix + entry.key
                enabled: entry.isEnabled
                height: 48
                leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
                background: Rectangle { radius: 16; color: entry.down ? Theme.lightGrey : "transparent" }
                contentItem: Row {
                    spacing: 12
                    KitIcon { name: entry.iconName !== "" ? entry.iconName : "wrench"; width: 24; height: 24; color: "black"; anchors.verticalCenter: parent.verticalCenter }
                    Text { textFormat: Text.PlainText; text: entry.label; font: Theme.subheaderLight; color: Theme.colorOnSurface; anchors.verticalCenter: parent.verticalCenter }
                }
                onTriggered: root.chosen(entry.key)
            }
        }
    }
}
