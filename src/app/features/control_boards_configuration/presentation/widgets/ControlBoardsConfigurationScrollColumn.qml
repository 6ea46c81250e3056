// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A column that scrolls when it is taller than its place, with the kit's
// scroll bar then. Rows take the column's width: `width: parent.width`.
Item {
    id: root
    property real spacing: 10
    default property alias content: column.data

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            width: root.width - scrollBar.room
            spacing: root.spacing
        }
    }
    KitScrollBar { id: scrollBar; flickable: flick }
}
