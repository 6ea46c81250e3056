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
    controller: FirmwareTransferController {
        operation: FirmwareTransferController.Upload
        orchestratorBloc: page.orchestratorBloc
        entry: page.entry
    }
    Connections {
        target: page.controller
        function onNavigate(action, route, args) { App.router.replaceWith(route, args) }
    }
    Component.onCompleted: controller.start()
}
