// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The top firmware folder and what the board runs. This page owns the
// workflow's state machine (made by its machine, disposed of when the page
// goes; a transfer still running then ends by itself).
BaseSecondaryScreen {
    id: page
    objectName: "firmwareList"
    required property var connectionType
    required property string deviceId

    headingTitle: Tr.tr("features.firmware.presentation.screens.list.title")
    headingSubtitle: Tr.tr("features.firmware.presentation.screens.list.subtitle")

    readonly property alias machine: machine
    FirmwareCubit {
        id: machine
        connectionType: page.connectionType
        deviceId: page.deviceId
    }
    Component.onCompleted: machine.open()

    FirmwareBrowserBody {
        anchors.fill: parent
        objectPrefix: "firmwareList"
        browser: machine
    }
}
