// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Frame of the detail page of one stored record: loads it by `recordId`
// when the page shows, then shows the spinner, the retry panel or the
// details (this frame's children, in a scrolling column 16 apart).
// openEdit() opens the record's edit page (the loader names the route); the
// record is loaded again only when that page reports a save.
BaseSecondaryScreen {
    id: root
    // The record's loader (a RecordLoader: state, load(id), retry(), openEdit()).
    property QtObject loader: null
    property int recordId: 0
    default property alias details: column.data

    function openEdit() {
        if (root.loader)
            root.loader.openEdit()
    }

    Timer { interval: 0; running: true; onTriggered: root.loader.load(root.recordId) }

    RecordLoadView {
        anchors.fill: parent
        loadState: root.loader ? root.loader.state : null
        retryAction: function () { root.loader.retry() }

        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight + 96 // room above the floating buttons
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                width: parent.width
                spacing: 16
            }
        }
    }
}
