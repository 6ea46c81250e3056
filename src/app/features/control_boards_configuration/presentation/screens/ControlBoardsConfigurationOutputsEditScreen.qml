// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One function of an output: its values as a radio list, the chosen one
// written to the board. Leaving with a change not written asks first.
ControlBoardsConfigurationEditorFrame {
    id: page
    objectName: "controlBoardsConfigurationOutputsEdit"
    required property BoardConfigurationOrchestratorBloc bloc
    required property var output
    required property int outputFunctionIndex

    editor: OutputEditCubit {
        id: machine
        bloc: page.bloc
        output: page.output
        outputFunctionIndex: page.outputFunctionIndex
    }
    readonly property var current: machine.state
    readonly property bool editable: current.readable && !current.busy

    headingTitle: current.titleKey !== "" ? Tr.tr(current.titleKey) : ""
    headingSubtitle: current.subtitleKey !== "" ? Tr.tr(current.subtitleKey) : ""

    ControlBoardsConfigurationScrollColumn {
        anchors.fill: parent
        Repeater {
            model: machine.choices
            delegate: ControlBoardsConfigurationCard {
                id: choice
                required property int value
                required property string titleKey
                required property string subtitleKey
                objectName: page.objectName + ".row." + value
                width: parent ? parent.width : 0
                title: titleKey !== "" ? Tr.tr(titleKey) : ""
                subtitle: subtitleKey !== "" ? Tr.tr(subtitleKey) : ""
                rowEnabled: page.editable
                useChevron: false
                tapAction: function () { machine.select(choice.value) }
                trailingElement: Component {
                    ControlBoardsConfigurationRadio {
                        objectName: page.objectName + ".radio." + choice.value
                        enabled: page.editable
                        selected: page.current.selected === choice.value
                        pressAction: function () { machine.select(choice.value) }
                    }
                }
            }
        }
    }
}
