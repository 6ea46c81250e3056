// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The functions of one output with the names of their current values; a row
// opens the function's edit page, and the list reads the values again when
// that page closes.
BaseSecondaryScreen {
    id: page
    objectName: "controlBoardsConfigurationOutputsList"
    readonly property alias machine: machine
    required property var output
    required property BoardConfigurationOrchestratorBloc bloc

    headingTitle: Tr.tr("features.control_boards_configuration.presentation.screens.outputs.list.title")

    BoardListMachine {
        id: machine
        rows: OutputsListModel {
            bloc: page.bloc
            output: page.output
        }
    }

    ControlBoardsConfigurationScrollColumn {
        anchors.fill: parent
        Repeater {
            model: machine.rows
            delegate: ControlBoardsConfigurationCard {
                required property int index
                required property string key
                required property string titleKey
                required property string subtitleKey
                required property var subtitleArgs
                required property string plainSubtitle
                objectName: page.objectName + ".row." + key
                width: parent ? parent.width : 0
                title: titleKey !== "" ? Tr.tr(titleKey) : ""
                subtitle: subtitleKey !== "" ? Tr.tr(subtitleKey, subtitleArgs) : plainSubtitle
                tapAction: function () { machine.open(index) }
            }
        }
    }
}
