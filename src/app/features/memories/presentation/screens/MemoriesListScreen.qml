// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The signed-in user's saved memories, searched by name or address; a card opens the
// memory's detail page.
BaseRecordListScreen {
    id: page
    objectName: "memoriesList"

    readonly property alias machine: machine
    MemoriesListCubit { id: machine }

    title: Tr.tr("features.memories.presentation.screens.list.title")
    list: machine.list
    rowDelegate: Component {
        Item {
            id: row
            required property int recordId
            required property string name
            required property string address
            required property string typeLine
            width: page.rowWidth
            implicitHeight: card.implicitHeight
            height: implicitHeight
            MemoriesMemoryCard {
                id: card
                objectName: "memoriesList.row." + row.recordId
                width: parent.width
                title: row.name
                subtitle: row.typeLine
                address: row.address
                tapAction: function () { page.openDetail(row.recordId) }
            }
        }
    }
}
