// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A trail of texts on one line that scrolls sideways; the last item is bold.
// Once, after its first layout, it jumps to the end so the current item shows.
Flickable {
    id: root
    property var items: []
    property bool _jumped: false

    implicitHeight: row.implicitHeight
    contentWidth: row.implicitWidth
    contentHeight: row.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        spacing: 4
        Repeater {
            model: root.items
            Row {
                required property int index
                required property var modelData
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    text: modelData
                    color: Theme.grey
                    font: index === root.items.length - 1 ? Theme.subheaderHeavy : Theme.subheaderLight
                    anchors.verticalCenter: parent.verticalCenter
                }
                KitIcon {
                    visible: index < root.items.length - 1
                    name: "chevron_right"
                    width: 16; height: 16
                    color: Theme.grey
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    function _jumpToEnd() {
        if (_jumped)
            return
        if (width <= 0) {
            Qt.callLater(_jumpToEnd)
            return
        }
        _jumped = true
        contentX = Math.max(0, contentWidth - width)
    }
    Component.onCompleted: Qt.callLater(_jumpToEnd)
}
