// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The entries of a firmware folder, 16 apart, or "no items" when it is empty.
// `tapAction(row)` gets the tapped row.
Item {
    id: root
    property var model: null
    property var tapAction: null
    property string rowPrefix: "firmware"

    Text {
        textFormat: Text.PlainText
        objectName: root.rowPrefix + ".empty"
        anchors.centerIn: parent
        width: parent.width
        visible: !root.model || root.model.count === 0
        text: Tr.tr("miscellaneous.lists.no_items_found")
        font: Theme.subheaderLight
        color: Theme.grey
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    ListView {
        id: list
        anchors.fill: parent
        clip: true
        spacing: 16
        model: root.model
        boundsBehavior: Flickable.StopAtBounds
        delegate: Item {
            id: row
            required property int index
            required property string name
            required property string path
            required property bool isDirectory
            required property bool downloaded
            width: list.width - scrollBar.room
            implicitHeight: card.implicitHeight
            height: implicitHeight
            FirmwareEntryCard {
                id: card
                objectName: root.rowPrefix + ".row." + row.path
                width: parent.width
                title: row.name
                directory: row.isDirectory
                downloaded: row.downloaded
                chipName: card.objectName + ".downloaded"
                tapAction: function () { if (typeof root.tapAction === "function") root.tapAction(row.index) }
            }
        }
    }
    KitScrollBar { id: scrollBar; flickable: list }
}
