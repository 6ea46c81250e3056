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

    readonly property GatewayDiscoveryController controller: GatewayDiscoveryController {}

    Component.onCompleted: controller.start()

    Connections {
        target: root.controller
        function onConnectionReady(routeArgs) { App.router.navigate("ControlBoardsConnectionRoute", routeArgs) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        SearchField {
            objectName: "controlBoardsDiscoveryInternet.search"
            Layout.fillWidth: true
            label: Tr.tr("miscellaneous.texts.search")
            changeAction: function (text) { root.controller.searchText = text }
            editingCompleteAction: function () { root.controller.submitSearch() }
        }
        StandardPagedListView {
            id: gateways
            objectName: "controlBoardsDiscoveryInternet.list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            pagedModel: root.controller.gateways
            spacing: 16
            emptyText: Tr.tr(root.controller.emptyTextKey)
            retryAction: function () { root.controller.refresh() }
            rowDelegate: Component {
                ControlBoardsDiscoveryDeviceCard {
                    property var rowData: ({})
                    property int rowIndex: -1
                    objectName: "controlBoardsDiscoveryInternet.row." + (rowData.gatewayId || "")
                    title: rowData.gatewayId || ""
                    subtitle: rowData.modelCode || ""
                    busy: root.controller.selectedGatewayId !== ""
                          && root.controller.selectedGatewayId === rowData.gatewayId
                    pickAction: function () { root.controller.select(rowIndex) }
                }
            }
        }
    }

    // Pulling the list down past its top reloads it.
    Connections {
        target: gateways.listView
        function onDragEnded() {
            if (gateways.listView.verticalOvershoot < -64)
                root.controller.refresh()
        }
    }
}
