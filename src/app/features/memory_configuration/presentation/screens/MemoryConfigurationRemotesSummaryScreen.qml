import QtQuick
import QtQuick.Layouts
import OrvApp

// The physical remotes of the memory under edit: a warning when the memory
// is full, a tap opens a remote to edit it, the delete button deletes a
// selection; next leads to the setup page.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationRemotesSummary"
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property MemoryConfigurationRemotesSummaryController controller:
        MemoryConfigurationRemotesSummaryController { bloc: page.bloc }
    readonly property var viewState: controller.state

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.summary.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.summary.subtitle")
    backAction: function () { page.controller.leave() }
    trailing: Component {
        CustomActionButton {
            objectName: "memoryConfigurationRemotesSummary.next"
            text: Tr.tr("miscellaneous.buttons.next")
            pressAction: page.viewState.canProceed ? function () { page.controller.next() } : null
        }
    }
    fab: Component {
        CustomFAB {
            objectName: "memoryConfigurationRemotesSummary.delete"
            kind: page.viewState.selectionMode ? CustomFAB.Large : CustomFAB.Small
            icon: "delete"
            text: Tr.tr("miscellaneous.buttons.delete")
            backgroundColor: Theme.paleRed
            foregroundColor: Theme.primary
            opacity: pressAction ? 1 : 0.5
            pressAction: page.viewState.selectionMode ? function () { page.controller.deleteSelected() }
                       : page.viewState.shownCount >= 1 ? function () { page.controller.enterSelection() } : null
        }
    }

    Connections {
        target: page.controller
        function onNavigate(route, args) { App.router.navigate(route, args) }
        function onBack() { App.router.back() }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 72 // room under the floating button
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 16
            CustomAlert {
                objectName: "memoryConfigurationRemotesSummary.full"
                Layout.fillWidth: true
                visible: page.viewState.full
                title: Tr.tr("features.memory_configuration.presentation.screens.remotes.summary.alerts.warning.memory_full.title")
                message: Tr.tr("features.memory_configuration.presentation.screens.remotes.summary.alerts.warning.memory_full.subtitle")
            }
            MemoryConfigurationRemotesList {
                Layout.fillWidth: true
                rowPrefix: "memoryConfigurationRemotesSummary"
                model: page.controller.remotes
                tapAction: function (row) { page.controller.open(row) }
            }
        }
    }
}
