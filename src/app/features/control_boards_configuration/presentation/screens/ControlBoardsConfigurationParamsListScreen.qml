// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One page of a board's parameters with their values in the working copy;
// a row opens the parameter's edit page, and the list reads the values again
// when that page closes.
BaseSecondaryScreen {
    id: page
    objectName: "controlBoardsConfigurationParamsList"
    readonly property alias machine: machine
    required property var params
    required property BoardConfigurationOrchestratorBloc bloc
    required property bool secondEngine

    headingTitle: Tr.tr("features.control_boards_configuration.presentation.screens.params.list.title")

    BoardListMachine {
        id: machine
        rows: ParamsListModel {
            bloc: page.bloc
            secondEngine: page.secondEngine
            params: page.params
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
                required property string valueText
                required property bool outOfRange
                required property int minimum
                required property int maximum
                id: row
                objectName: page.objectName + ".row." + key
                width: parent ? parent.width : 0
                title: titleKey !== "" ? Tr.tr(titleKey) : ""
                subtitle: valueText
                tapAction: function () { machine.open(index) }
                extra: outOfRange ? rangeNote : null
                Component {
                    id: rangeNote
                    ControlBoardsConfigurationRangeNote {
                        text: Tr.tr("features.control_boards_configuration.presentation.screens.params.list.out_of_range",
                                    { min: String(row.minimum), max: String(row.maximum) })
                    }
                }
            }
        }
    }
}
