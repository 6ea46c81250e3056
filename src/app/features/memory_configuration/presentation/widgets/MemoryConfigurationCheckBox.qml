// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The 24×24 box of a remote row in selection mode: ticked red (border and
// fill, white check), unticked grey (1.5 border).
Rectangle {
    id: root
    property bool checked: false

    implicitWidth: 24
    implicitHeight: 24
    radius: 4
    color: checked ? Theme.primary : "transparent"
    border.width: checked ? 2 : 1.5
    border.color: checked ? Theme.primary : Theme.grey
    KitIcon {
        anchors.centerIn: parent
        visible: root.checked
        name: "check"
        width: 18; height: 18
        color: "white"
    }
}
