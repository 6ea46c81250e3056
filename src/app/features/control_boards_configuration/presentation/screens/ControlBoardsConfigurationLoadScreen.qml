// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The signed-in user's saved configurations of the board's model, with a
// search. A tap asks for confirmation, then the entry is checked against the
// board, put into the working copy and written; once the board has it the
// page goes back to the summary (which reports the write).
BaseSecondaryScreen {
    id: root
    objectName: "controlBoardsConfigurationLoad"
    required property BoardConfigurationOrchestratorBloc bloc
    required property string boardId

    headingTitle: Tr.tr("features.control_boards_configuration.presentation.screens.load.title")

    readonly property alias machine: machine
    LoadConfigurationBloc {
        id: machine
        bloc: root.bloc
        boardId: root.boardId
    }
    // While an entry is loaded and written, the user's back waits.
    ScreenBusy { active: machine.state.loading }
    showBack: !machine.state.loading

    Timer { interval: 0; running: true; onTriggered: machine.list.start() }

    Connections {
        target: machine
        function onFailed() {
            CustomToast.showFailureOf(machine.state)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        SearchField {
            objectName: "controlBoardsConfigurationLoad.search"
            Layout.fillWidth: true
            label: Tr.tr("miscellaneous.texts.search")
            changeAction: function (text) { machine.list.searchText = text }
            editingCompleteAction: function () { machine.list.submitSearch() }
        }
        StandardPagedListView {
            id: entries
            objectName: "controlBoardsConfigurationLoad.list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            pagedModel: machine.list.records
            spacing: 16
            emptyText: Tr.tr("miscellaneous.lists.no_items_found")
            retryAction: function () { machine.list.refresh() }
            delegate: Component {
                Item {
                    id: row
                    required property int index
                    required property int recordId
                    required property string name
                    required property string modelName
                    required property string address
                    width: entries.rowWidth
                    implicitHeight: card.implicitHeight
                    height: implicitHeight
                    ControlBoardCard {
                        id: card
                        objectName: "controlBoardsConfigurationLoad.row." + row.recordId
                        width: parent.width
                        name: row.name
                        subtitle: row.modelName
                        address: row.address
                        loading: machine.state.loadingId === row.recordId
                        tapAction: function () { machine.choose(row.index) }
                    }
                }
            }
        }
    }

    // Pulling the list down past its top reloads it.
    Connections {
        target: entries.listView
        function onDragEnded() {
            if (entries.listView.verticalOvershoot < -64)
                machine.list.refresh()
        }
    }
}
