// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The stored memories of the signed-in user, with a search by name, address or
// remote code; over Bluetooth a remote pressed near the receiver fills the
// search. Picking one loads it and opens the next step of its link.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationList"
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property MemoryListCubit machine: MemoryListCubit { bloc: page.bloc }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.list.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.list.subtitle")
    backAction: function () { page.machine.leave() }

    Component.onCompleted: machine.start()

    Connections {
        target: page.machine
        function onFailed() { CustomToast.showFailureOf(page.machine.state) }
        function onSearchTextChanged() {
            if (search.text !== page.machine.searchText)
                search.text = page.machine.searchText
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        SearchField {
            id: search
            objectName: "memoryConfigurationList.search"
            Layout.fillWidth: true
            label: Tr.tr("features.memory_configuration.presentation.screens.list.text.search")
            changeAction: function (text) { page.machine.searchText = text }
            editingCompleteAction: function () { page.machine.submitSearch() }
        }
        StandardPagedListView {
            id: memories
            objectName: "memoryConfigurationList.list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            pagedModel: page.machine.memories
            spacing: 16
            emptyText: Tr.tr("miscellaneous.lists.no_items_found")
            retryAction: function () { page.machine.refresh() }
            delegate: Component {
                Item {
                    id: row
                    required property int index
                    required property int recordId
                    required property string name
                    required property string address
                    required property bool hasAddress
                    required property string memoryType
                    width: memories.rowWidth
                    implicitHeight: card.implicitHeight
                    height: implicitHeight
                    MemoryConfigurationMemoryCard {
                        id: card
                        objectName: "memoryConfigurationList.row." + row.recordId
                        width: parent.width
                        name: row.name
                        address: row.address
                        hasAddress: row.hasAddress
                        memoryType: row.memoryType
                        loading: page.machine.state.loadingId === row.recordId
                        tapAction: function () { page.machine.pick(row.index) }
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: page.machine.state.showRemoteSearch
            spacing: 8
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: Tr.tr("features.memory_configuration.presentation.screens.list.button.remote_code_search.info")
                font: Theme.captionLight
                color: Theme.grey
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            CustomElevatedButton {
                objectName: "memoryConfigurationList.findRemote"
                Layout.fillWidth: true
                text: Tr.tr(page.machine.state.findRemoteKey)
                icon: "remote"
                backgroundColor: "#D8F3D8"
                foregroundColor: "#2E8F2D"
                loading: !page.machine.state.canLeave
                // A press while it runs does nothing (the machine ignores it).
                pressAction: function () { page.machine.findRemote() }
            }
        }
    }

    // Pulling the list down past its top reloads it.
    Connections {
        target: memories.listView
        function onDragEnded() {
            if (memories.listView.verticalOvershoot < -64)
                page.machine.refresh()
        }
    }
}
