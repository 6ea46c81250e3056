import QtQuick
import OrvApp

// Has the board start its uploaded firmware, tells how it went, then goes
// back to the detail. Back is refused while it runs.
BaseLoadingScreen {
    id: page
    objectName: "firmwareUpdate"
    required property FirmwareOrchestratorBloc orchestratorBloc

    headingTitle: Tr.tr("features.firmware.presentation.screens.update.title")
    headingSubtitle: Tr.tr("features.firmware.presentation.screens.update.subtitle")
    indeterminate: true
    backAction: function () {
        if (!controller.state.busy)
            KitNavigation.pop()
    }

    FirmwareTransferController {
        id: controller
        operation: FirmwareTransferController.Update
        orchestratorBloc: page.orchestratorBloc
    }
    Connections {
        target: controller
        function onOutcome(titleKey, messageKey, confirmKey) {
            OverlayRequests.confirm(messageKey, titleKey, { confirmText: confirmKey, hideCancelButton: true },
                                    function () { controller.outcomeClosed() })
        }
        function onNavigate(action, route, args) { KitNavigation.pop() }
    }
    Component.onCompleted: controller.start()
}
