// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Asks before anything reaches the board (the machine's question dialogs),
// then uploads one downloaded firmware file to the board and shows its
// detail. Back is shown disabled while the upload runs.
FirmwareTransferFrame {
    id: page
    objectName: "firmwareUpload"
    required property var entry
    required property FirmwareOrchestratorBloc orchestratorBloc

    objectPrefix: "firmwareUpload"
    failureTitle: Tr.tr("features.firmware.presentation.screens.upload.failure_title")
    headingTitle: page.machine.state.asking ? Tr.tr("features.firmware.presentation.screens.upload.asking.title")
                                       : Tr.tr("features.firmware.presentation.screens.upload.title")
    headingSubtitle: page.machine.state.asking ? Tr.tr("features.firmware.presentation.screens.upload.asking.subtitle")
                                          : Tr.tr("features.firmware.presentation.screens.upload.subtitle")
    machine: FirmwareTransferCubit {
        operation: FirmwareTransferCubit.Upload
        orchestratorBloc: page.orchestratorBloc
        entry: page.entry
    }
    // The transfer must not be cut, nor anything come between the question and
    // its answer or between the success and the replace: back refused, links
    // held until the page has gone.
    ScreenBusy { active: page.machine.state.holding }
    Component.onCompleted: machine.start()
}
