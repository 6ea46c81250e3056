// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The firmware the board runs (or was just given), and the button that has
// the board start it.
BaseSecondaryScreen {
    id: page
    objectName: "firmwareDetail"
    required property string firmware
    required property FirmwareOrchestratorBloc bloc

    readonly property alias machine: machine
    FirmwareDetailCubit {
        id: machine
        orchestratorBloc: page.bloc
    }

    headingTitle: Tr.tr("features.firmware.presentation.screens.detail.title")
    headingSubtitle: Tr.tr("features.firmware.presentation.screens.detail.subtitle")

    SummaryCard {
        objectName: "firmwareDetail.summary"
        width: parent.width
        rows: [{ label: Tr.tr("models.firmware.name"), value: page.firmware }]
    }
    CustomElevatedButton {
        objectName: "firmwareDetail.update"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        text: Tr.tr("features.firmware.presentation.screens.detail.button")
        backgroundColor: "#E3F6E3"
        foregroundColor: Theme.success
        pressAction: function () { machine.startUpdate() }
    }
}
