// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A deeper firmware folder under its breadcrumb, with the workflow's state
// machine it was handed.
BaseSecondaryScreen {
    id: page
    objectName: "firmwareSubList"
    required property string dir
    required property FirmwareOrchestratorBloc orchestratorBloc

    headingTitle: Tr.tr("features.firmware.presentation.screens.sub_list.title")
    breadcrumb: machine.state.breadcrumb

    readonly property alias machine: machine
    FirmwareCubit {
        id: machine
        dir: page.dir
        orchestratorBloc: page.orchestratorBloc
    }
    Component.onCompleted: machine.open()

    FirmwareBrowserBody {
        anchors.fill: parent
        objectPrefix: "firmwareSubList"
        browser: machine
    }
}
