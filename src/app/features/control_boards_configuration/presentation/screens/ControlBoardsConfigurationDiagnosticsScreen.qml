// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The board's status block as the workflow last read it: counter, model,
// identity, warnings and errors, and, where the model describes them, the
// inputs, DIP switches and trimmers. The button reads the block again.
ControlBoardsConfigurationEditorFrame {
    id: page
    objectName: "controlBoardsConfigurationDiagnostics"
    required property BoardConfigurationOrchestratorBloc bloc

    readonly property string prefix: "features.control_boards_configuration.presentation.screens.diagnostics."
    editor: DiagnosticsCubit {
        id: machine
        bloc: page.bloc
    }
    readonly property var current: machine.state

    headingTitle: Tr.tr(prefix + "title")
    actionText: Tr.tr(prefix + "button.reload_diagnostics")
    action: function () { machine.reload() }
    actionBackground: Theme.greyAction

    Connections {
        target: machine
        function onReloaded() { CustomToast.showSuccess(Tr.tr(page.prefix + "toasts.success.diagnostics_reloaded")) }
    }

    // Each row takes the column's width, which leaves the scroll bar its room.
    ControlBoardsConfigurationScrollColumn {
        id: sections
        anchors.fill: parent
        spacing: 16

        ControlBoardsConfigurationDiagnosticsInfoRow {
            objectName: "controlBoardsConfigurationDiagnostics.counter"
            width: parent.width
            firstLabel: Tr.tr("models.control_board_entry.info.manouver_count")
            firstValue: page.current.maneuverCount
            secondLabel: Tr.tr("models.control_board_model.name")
            secondValue: page.current.subModel
        }
        ControlBoardsConfigurationDiagnosticsInfoRow {
            objectName: "controlBoardsConfigurationDiagnostics.identity"
            width: parent.width
            firstLabel: Tr.tr("models.control_board_entry.info.board_id")
            firstValue: page.current.boardId
            secondLabel: Tr.tr("models.control_board_entry.info.firmware_version")
            secondValue: page.current.firmwareVersion
        }
        ControlBoardsConfigurationDiagnosticsInfoRow {
            objectName: "controlBoardsConfigurationDiagnostics.warnings"
            width: parent.width
            firstLabel: Tr.tr(page.prefix + "subtitle.warnings")
            firstValue: page.current.warningsText
        }
        ControlBoardsConfigurationDiagnosticsInfoRow {
            objectName: "controlBoardsConfigurationDiagnostics.errors1"
            width: parent.width
            firstLabel: Tr.tr(page.prefix + "subtitle.errors.1")
            firstValue: page.current.errors1Text
        }
        ControlBoardsConfigurationDiagnosticsInfoRow {
            objectName: "controlBoardsConfigurationDiagnostics.errors2"
            width: parent.width
            firstLabel: Tr.tr(page.prefix + "subtitle.errors.2")
            firstValue: page.current.errors2Text
        }
        ControlBoardsConfigurationDiagnosticsInputs {
            objectName: "controlBoardsConfigurationDiagnostics.inputs"
            width: parent.width
            visible: page.current.hasLayout && machine.inputs.count > 0
            model: machine.inputs
        }
        ControlBoardsConfigurationDiagnosticsDipSwitches {
            objectName: "controlBoardsConfigurationDiagnostics.dipSwitches"
            width: parent.width
            visible: page.current.hasLayout && machine.dipSwitches.count > 0
            model: machine.dipSwitches
        }
        ControlBoardsConfigurationDiagnosticsTrimmers {
            objectName: "controlBoardsConfigurationDiagnostics.trimmers"
            width: parent.width
            visible: page.current.hasLayout && machine.trimmers.count > 0
            model: machine.trimmers
        }
    }
}
