import QtQuick
import QtQuick.Controls
import OrvApp

// Has the board start its uploaded firmware, tells how it went, then goes
// back to the detail. Back is refused while it runs.
BaseLoadingScreen {
    id: page
    objectName: "firmwareUpdate"
    required property FirmwareOrchestratorBloc orchestratorBloc
    // The page has left the stack: its hold goes.
    property bool leftStack: false

    headingTitle: Tr.tr("features.firmware.presentation.screens.update.title")
    headingSubtitle: Tr.tr("features.firmware.presentation.screens.update.subtitle")
    indeterminate: true
    backAction: function () {
        if (!controller.state.holding)
            KitNavigation.pop()
    }

    FirmwareTransferController {
        id: controller
        operation: FirmwareTransferController.Update
        orchestratorBloc: page.orchestratorBloc
    }
    // The start must not be cut, nor anything come on top before the page has
    // told its outcome and left: back refused, links held until it has gone.
    ScreenBusy { active: controller.state.holding && !page.leftStack }
    StackView.onRemoved: page.leftStack = true
    Connections {
        target: controller
        function onOutcome(titleKey, messageKey, confirmKey) {
            OverlayRequests.confirm(messageKey, titleKey, { confirmText: confirmKey, hideCancelButton: true },
                                    function () { controller.outcomeClosed() })
        }
        // Leaves while still holding the screen: popUntil is never refused.
        function onNavigate(action, route, args) { App.router.popUntil(route) }
    }
    Component.onCompleted: controller.start()
}
