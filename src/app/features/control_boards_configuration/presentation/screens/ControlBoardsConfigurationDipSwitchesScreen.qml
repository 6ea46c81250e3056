// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One block of software DIP switches: the visible ones, numbered as printed,
// turned on or off and written to the board. Leaving with a change not
// written asks first.
ControlBoardsConfigurationEditorFrame {
    id: page
    objectName: "controlBoardsConfigurationDipSwitches"
    required property var dipSwitch
    required property BoardConfigurationOrchestratorBloc bloc

    editor: DipSwitchesCubit {
        id: machine
        bloc: page.bloc
        dipSwitch: page.dipSwitch
    }
    readonly property var current: machine.state
    readonly property bool editable: current.readable && !current.busy

    headingTitle: Tr.tr("features.control_boards_configuration.presentation.screens.dip_switches.title")

    ControlBoardsConfigurationScrollColumn {
        anchors.fill: parent
        Repeater {
            model: machine.rows
            delegate: ControlBoardsConfigurationCard {
                id: row
                required property int bit
                required property int number
                required property string titleKey
                required property string subtitleKey
                readonly property bool isOn: page.current.bits[bit] === 1
                objectName: page.objectName + ".row." + bit
                width: parent ? parent.width : 0
                title: "[" + number + "] " + (titleKey !== "" ? Tr.tr(titleKey) : "")
                subtitle: subtitleKey !== "" ? Tr.tr(subtitleKey) : ""
                rowEnabled: page.editable
                useChevron: false
                tapAction: function () { machine.setBit(row.bit, !row.isOn) }
                trailingElement: Component {
                    CustomSwitch {
                        objectName: page.objectName + ".switch." + row.bit
                        value: row.isOn
                        changeAction: page.editable ? function (on) { machine.setBit(row.bit, on) } : null
                    }
                }
            }
        }
    }
}
