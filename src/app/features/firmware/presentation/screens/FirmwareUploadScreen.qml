import QtQuick
import OrvApp

// Uploads one downloaded firmware file to the board, then shows its detail.
// Back is refused while it runs.
FirmwareTransferFrame {
    id: page
    objectName: "firmwareUpload"
    required property var entry
    required property FirmwareOrchestratorBloc orchestratorBloc

    objectPrefix: "firmwareUpload"
    headingTitle: Tr.tr("features.firmware.presentation.screens.upload.title")
    headingSubtitle: Tr.tr("features.firmware.presentation.screens.upload.subtitle")
    machine: FirmwareTransferCubit {
        operation: FirmwareTransferCubit.Upload
        orchestratorBloc: page.orchestratorBloc
        entry: page.entry
    }
    // The transfer must not be cut, nor anything come between its success and
    // the replace: back refused, links held until the page has gone.
    ScreenBusy { active: page.machine.state.holding }
    Connections {
        target: page.machine
        function onReplace(route, args) { App.router.replaceWith(route, args) }
    }
    Component.onCompleted: machine.start()
}
