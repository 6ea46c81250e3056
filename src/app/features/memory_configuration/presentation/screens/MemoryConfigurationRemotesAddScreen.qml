import QtQuick
import QtQuick.Layouts
import OrvApp

// Collects the remotes of the memory: pressed near the receiver while the
// page listens, or imported from the receiver memory (new memories on a
// device with a reachable memory). Next merges them into the working copy
// and opens the remotes summary. Busy while an import runs.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationRemotesAdd"
    required property MemoryConfigurationOrchestratorBloc bloc
    required property bool showImportButton

    readonly property MemoryConfigurationRemotesAddController controller: MemoryConfigurationRemotesAddController {
        bloc: page.bloc
        showImportButton: page.showImportButton
    }
    readonly property var viewState: controller.state

    ScreenBusy { active: page.viewState.importing }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.add.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.add.subtitle")
    backAction: function () { page.controller.leave() }
    trailing: Component {
        CustomActionButton {
            objectName: "memoryConfigurationRemotesAdd.next"
            text: Tr.tr("miscellaneous.buttons.next")
            loading: page.viewState.saving
            pressAction: page.viewState.canProceed ? function () { page.controller.next() } : null
        }
    }

    Connections {
        target: page.controller
        function onNavigate(route, args) { App.router.navigate(route, args) }
        function onBack() { App.router.back() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        MemoryConfigurationFoundRemotesCounter {
            objectName: "memoryConfigurationRemotesAdd.counter"
            Layout.fillWidth: true
            count: String(page.viewState.foundCount)
        }
        MemoryConfigurationFoundRemotesList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            rowPrefix: "memoryConfigurationRemotesAdd"
            listening: page.viewState.listening
            connecting: page.viewState.connecting
            model: page.controller.foundRemotes
        }
        CustomElevatedButton {
            objectName: "memoryConfigurationRemotesAdd.import"
            Layout.fillWidth: true
            visible: page.viewState.showImportButton
            text: page.viewState.importProgressText !== "" ? page.viewState.importProgressText
                : Tr.tr("features.memory_configuration.presentation.screens.remotes.add.button.import_remotes")
            icon: "memory"
            backgroundColor: Theme.lightGrey
            foregroundColor: Theme.colorOnSurface
            loading: page.viewState.importing
            // A press during the import does nothing (the controller ignores it).
            pressAction: page.viewState.importEnabled ? function () { page.controller.importMemory() } : null
        }
        CustomElevatedButton {
            objectName: "memoryConfigurationRemotesAdd.add"
            Layout.fillWidth: true
            text: page.viewState.addIsStop
                  ? Tr.tr("features.memory_configuration.presentation.screens.remotes.add.button.add_remotes.stop")
                  : Tr.tr("features.memory_configuration.presentation.screens.remotes.add.button.add_remotes.start")
            icon: page.viewState.addIsStop ? "close" : "remote"
            backgroundColor: page.viewState.addIsStop ? Theme.paleRed : "#D8F3D8"
            foregroundColor: page.viewState.addIsStop ? Theme.primary : "#2E8F2D"
            pressAction: page.viewState.addEnabled ? function () { page.controller.toggleListening() } : null
        }
    }
}
