// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Downloads one firmware file, then goes on to its upload (or straight to its
// detail when the board already runs it). Back is refused while it runs.
FirmwareTransferFrame {
    id: page
    objectName: "firmwareDownload"
    required property var entry
    required property FirmwareOrchestratorBloc orchestratorBloc

    objectPrefix: "firmwareDownload"
    headingTitle: Tr.tr("features.firmware.presentation.screens.download.title")
    headingSubtitle: Tr.tr("features.firmware.presentation.screens.download.subtitle")
    failureTitle: Tr.tr("features.firmware.presentation.screens.download.failure_title")
    machine: FirmwareTransferCubit {
        operation: FirmwareTransferCubit.Download
        orchestratorBloc: page.orchestratorBloc
        entry: page.entry
    }
    // The transfer must not be cut, nor anything come between its success and
    // the replace: back refused, links held until the page has gone.
    ScreenBusy { active: page.machine.state.holding }
    Component.onCompleted: machine.start()
}
