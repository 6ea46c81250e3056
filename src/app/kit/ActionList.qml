// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The standard list of tappable rows: tiles in one column with 1-pixel
// dividers, framed by a solid or dashed border rounded 16; only the outer
// corners of the first and last tiles are rounded. An item's `objectName`
// names its tile (default "tile<index>").
// A menu is shown from `menu` (a MenuModel the machine built) instead of
// `items`: its tiles are named `rowPrefix` + key (default "tile<index>") and
// a tap tells `chosen(key)`.
Item {
    id: root
    property var items: []
    property MenuModel menu: null
    property string rowPrefix: ""
    property font menuTitleFont: Theme.bodyLight
    property color menuIconColor: Theme.colorOnSurface
    readonly property int rowCount: menu ? menu.count : items.length
    signal chosen(string key)
    property color borderColor: Theme.lightGrey
    property bool dashed: false

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2

    Column {
        id: column
        x: 1; y: 1
        width: root.width - 2
        Repeater {
            model: root.menu ? [] : root.items
            Column {
                required property int index
                required property var modelData
                width: column.width
                Rectangle {
                    visible: index > 0
                    width: parent.width; height: 1
                    color: root.borderColor
                }
                ActionListTile {
                    objectName: modelData.objectName || ("tile" + index)
                    width: parent.width
                    item: modelData
                    topRadius: index === 0 ? 15 : 0
                    bottomRadius: index === root.rowCount - 1 ? 15 : 0
                }
            }
        }
        Repeater {
            model: root.menu
            Column {
                id: entry
                required property int index
                required property string key
                required property string label
                required property string iconName
                required property string picture
                required property bool isEnabled
                width: column.width
                Rectangle {
                    visible: entry.index > 0
                    width: parent.width; height: 1
                    color: root.borderColor
                }
                ActionListTile {
                    objectName: root.rowPrefix !== "" ? root.rowPrefix + entry.key : "tile" + entry.index
                    width: parent.width
                    item: ({ title: entry.label, icon: entry.iconName, picture: entry.picture, iconColor: root.menuIconColor,
                             titleFont: root.menuTitleFont, enabled: entry.isEnabled,
                             tapAction: function () { root.chosen(entry.key) } })
                    topRadius: entry.index === 0 ? 15 : 0
                    bottomRadius: entry.index === root.rowCount - 1 ? 15 : 0
                }
            }
        }
    }
    RoundedBox {
        anchors.fill: parent
        strokeColor: root.dashed ? Theme.lightGrey : root.borderColor
        strokeWidth: 1
        dashed: root.dashed
        dashPattern: [8, 4]
        topLeftRadius: 16; topRightRadius: 16; bottomLeftRadius: 16; bottomRightRadius: 16
    }
}
