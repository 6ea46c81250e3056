// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The firmware the board holds (or was just given), on which board, and the
// button that has the board start it; once started, what runs on the board
// now and the way back to the list.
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
    readonly property bool installed: machine.state.installed

    headingTitle: Tr.tr("features.firmware.presentation.screens.detail.title")
    headingSubtitle: page.installed
        ? Tr.tr("features.firmware.presentation.screens.detail.installed_subtitle", { firmware: page.firmware })
        : Tr.tr("features.firmware.presentation.screens.detail.subtitle")

    SummaryCard {
        objectName: "firmwareDetail.summary"
        width: parent.width
        rows: {
            const shown = [{ label: Tr.tr("models.firmware.name"), value: page.firmware },
                           { label: Tr.tr("features.firmware.presentation.screens.detail.board"), value: machine.state.board }]
            if (page.installed)
                shown.push({ label: Tr.tr("features.firmware.presentation.screens.detail.state"),
                             value: Tr.tr("features.firmware.presentation.screens.detail.running") })
            return shown
        }
    }
    CustomElevatedButton {
        objectName: "firmwareDetail.update"
        visible: !page.installed
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        text: Tr.tr("features.firmware.presentation.screens.detail.button")
        backgroundColor: "#E3F6E3"
        foregroundColor: Theme.success
        pressAction: function () { machine.startUpdate() }
    }
    CustomElevatedButton {
        objectName: "firmwareDetail.backToList"
        visible: page.installed
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        text: Tr.tr("features.firmware.presentation.buttons.back_to_list")
        backgroundColor: Theme.greyAction
        foregroundColor: Theme.colorOnPrimary
        pressAction: function () { machine.backToList() }
    }
}
