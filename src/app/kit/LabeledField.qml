// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A label (bodyHeavy grey by default) above a field, 4 apart by default.
Column {
    id: root
    required property string label
    property var labelFont: Theme.bodyHeavy
    property color labelColor: Theme.grey
    property real gap: 4
    default property alias field: holder.data

    spacing: gap
    Text { textFormat: Text.PlainText; width: root.width; text: root.label; font: root.labelFont; color: root.labelColor; wrapMode: Text.Wrap }
    Item {
        id: holder
        width: root.width
        height: childrenRect.height
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(() => holder.width)
        }
    }
}
