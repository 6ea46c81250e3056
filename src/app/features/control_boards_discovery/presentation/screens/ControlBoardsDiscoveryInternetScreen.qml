// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The user's cloud gateways, page by page, with a search; picking one asks
// the gateway through the relay what is attached and opens the connection
// gate over it (the list stays below).
BaseSecondaryScreen {
    id: root
    objectName: "controlBoardsDiscoveryInternet"
    headingTitle: Tr.tr("features.control_boards_discovery.presentation.screens.internet.title")
    headingSubtitle: Tr.tr("features.control_boards_discovery.presentation.screens.internet.subtitle")

    readonly property alias machine: machine
    InternetDiscoveryCubit { id: machine }

    Component.onCompleted: machine.list.start()

    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        SearchField {
            objectName: "controlBoardsDiscoveryInternet.search"
            Layout.fillWidth: true
            label: Tr.tr("miscellaneous.texts.search")
            changeAction: function (text) { machine.list.searchText = text }
            editingCompleteAction: function () { machine.list.submitSearch() }
        }
        StandardPagedListView {
            id: gateways
            objectName: "controlBoardsDiscoveryInternet.list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            pagedModel: machine.list.records
            spacing: 16
            emptyText: Tr.tr(machine.emptyTextKey)
            retryAction: function () { machine.list.refresh() }
            delegate: Component {
                Item {
                    id: row
                    required property int index
                    required property string gatewayId
                    required property string boardIdText
                    width: gateways.rowWidth
                    implicitHeight: card.implicitHeight
                    height: implicitHeight
                    ControlBoardsDiscoveryDeviceCard {
                        id: card
                        objectName: "controlBoardsDiscoveryInternet.row." + row.gatewayId
                        width: parent.width
                        title: row.gatewayId
                        subtitle: row.boardIdText
                        busy: machine.selectedGatewayId !== "" && machine.selectedGatewayId === row.gatewayId
                        pickAction: function () { machine.select(row.index) }
                    }
                }
            }
        }
    }

    // Pulling the list down past its top reloads it.
    Connections {
        target: gateways.listView
        function onDragEnded() {
            if (gateways.listView.verticalOvershoot < -64)
                machine.list.refresh()
        }
    }
}
