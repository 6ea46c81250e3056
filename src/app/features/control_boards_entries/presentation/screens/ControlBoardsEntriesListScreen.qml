// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The signed-in user's saved board configurations, searched by name or address; a card
// opens the configuration's detail page.
BaseRecordListScreen {
    id: page
    objectName: "controlBoardsEntriesList"

    readonly property alias machine: machine
    ControlBoardsEntriesListCubit { id: machine }

    title: Tr.tr("features.control_boards_entries.presentation.screens.list.title")
    list: machine.list
    rowDelegate: Component {
        Item {
            id: row
            required property int recordId
            required property string name
            required property string modelName
            required property string address
            width: page.rowWidth
            implicitHeight: card.implicitHeight
            height: implicitHeight
            ControlBoardCard {
                id: card
                objectName: "controlBoardsEntriesList.row." + row.recordId
                width: parent.width
                name: row.name
                subtitle: row.modelName
                address: row.address
                tapAction: function () { page.openDetail(row.recordId) }
            }
        }
    }
}
