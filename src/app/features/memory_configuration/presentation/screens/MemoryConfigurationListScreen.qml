import QtQuick
import QtQuick.Layouts
import OrvApp

// The stored memories of the signed-in user, with a search by name or
// remote code; over Bluetooth a remote pressed near the receiver fills the
// search. Picking one loads it and opens the next step of its link.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationList"
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property MemoryConfigurationListController controller: MemoryConfigurationListController {
        bloc: page.bloc
    }
    readonly property var viewState: controller.state

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.list.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.list.subtitle")
    backAction: function () { page.controller.leave() }

    Component.onCompleted: controller.start()

    Connections {
        target: page.controller
        function onNavigate(route, args) { App.router.navigate(route, args) }
        function onBack() { App.router.back() }
        function onSearchTextChanged() {
            if (search.text !== page.controller.searchText)
                search.text = page.controller.searchText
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
            changeAction: function (text) { page.controller.searchText = text }
            editingCompleteAction: function () { page.controller.submitSearch() }
        }
        StandardPagedListView {
            id: memories
            objectName: "memoryConfigurationList.list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            pagedModel: page.controller.memories
            spacing: 16
            emptyText: Tr.tr("miscellaneous.lists.no_items_found")
            retryAction: function () { page.controller.refresh() }
            delegate: Component {
                Item {
                    id: row
                    required property int index
                    required property int recordId
                    required property string name
                    required property string address
                    required property bool hasAddress
                    required property string sizeText
                    required property string typeText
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
                        size: row.sizeText
                        type: row.typeText
                        loading: page.viewState.loading && page.viewState.memoryBeingLoaded === row.recordId
                        tapAction: function () { page.controller.pick(row.index) }
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: page.viewState.showRemoteSearch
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
                readonly property bool running: page.viewState.searching || page.viewState.connecting
                text: page.viewState.connecting
                      ? Tr.tr("features.memory_configuration.presentation.screens.list.button.remote_code_search.connecting")
                      : page.viewState.searching
                        ? Tr.tr("features.memory_configuration.presentation.screens.list.button.remote_code_search.searching")
                        : Tr.tr("features.memory_configuration.presentation.screens.list.button.remote_code_search.label")
                icon: "remote"
                backgroundColor: "#D8F3D8"
                foregroundColor: "#2E8F2D"
                loading: running
                // A press while it runs does nothing (the controller ignores it).
                pressAction: function () { page.controller.findRemote() }
            }
        }
    }

    // Pulling the list down past its top reloads it.
    Connections {
        target: memories.listView
        function onDragEnded() {
            if (memories.listView.verticalOvershoot < -64)
                page.controller.refresh()
        }
    }
}
