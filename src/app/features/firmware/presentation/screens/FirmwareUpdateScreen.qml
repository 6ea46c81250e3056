// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Has the board start its uploaded firmware, tells how it went, then goes
// back to the detail. Back is shown disabled while it runs.
BaseLoadingScreen {
    id: page
    objectName: "firmwareUpdate"
    required property FirmwareOrchestratorBloc orchestratorBloc

    headingTitle: Tr.tr("features.firmware.presentation.screens.update.title")
    headingSubtitle: Tr.tr("features.firmware.presentation.screens.update.subtitle")
    indeterminate: true
    backEnabled: machine.state.canLeave
    backAction: function () {
        if (!machine.state.holding)
            KitNavigation.pop()
    }

    readonly property alias machine: machine
    FirmwareTransferCubit {
        id: machine
        operation: FirmwareTransferCubit.Update
        orchestratorBloc: page.orchestratorBloc
    }
    // The start must not be cut, nor anything come on top before the page has
    // told its outcome and left: back refused, links held until it has gone.
    ScreenBusy { active: machine.state.holding }
    Connections {
        target: machine
        function onOutcome(titleKey, messageKey, confirmKey) {
            OverlayRequests.confirm(messageKey, titleKey, { confirmText: confirmKey, hideCancelButton: true },
                                    function () { machine.outcomeClosed() })
        }
    }
    Component.onCompleted: machine.start()
}
