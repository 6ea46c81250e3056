// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// While listening (or connecting) the search indicator, then the found
// remotes, newest first, as inert cards titled with their codes, 12 apart.
ColumnLayout {
    id: root
    // The indicator shows while `searching`, with the text of `indicatorKey`.
    property bool searching: false
    property string indicatorKey: ""
    property MemoryConfigurationRemotesListModel model: null
    property string rowPrefix: "foundRemotes"

    spacing: 12

    MemoryConfigurationSearchRemotesIndicator {
        objectName: root.rowPrefix + ".searchIndicator"
        Layout.fillWidth: true
        visible: root.searching
        text: Tr.tr(root.indicatorKey)
    }
    ListView {
        id: list
        objectName: root.rowPrefix + ".list"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 12
        model: root.model
        boundsBehavior: Flickable.StopAtBounds
        KitScrollBar { id: scrollBar; flickable: list }
        delegate: MemoryConfigurationRemoteCard {
            required property string code
            required title
            objectName: root.rowPrefix + ".row." + code
            width: list.width - scrollBar.room
        }
    }
}
