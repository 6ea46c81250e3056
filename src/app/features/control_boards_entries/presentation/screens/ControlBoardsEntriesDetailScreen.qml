// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// One saved board configuration: name, model, firmware version and address;
// it can be edited or, after a confirmation, deleted (offline too: the next
// synchronisation tells the backend).
BaseRecordDetailScreen {
    id: page
    objectName: "controlBoardsEntriesDetail"
    required property int id

    readonly property alias machine: machine
    ControlBoardsEntriesDetailBloc { id: machine }

    headingTitle: Tr.tr("features.control_boards_entries.presentation.screens.detail.title")
    loader: machine.record
    recordId: page.id

    Connections {
        target: machine
        function onDeleteFailed() { CustomToast.showFailureOf(machine.deleteState) }
        // Only a finished delete sends the page back (the machine asks the router).
        function onBack() {
            CustomToast.showSuccess(Tr.tr("features.control_boards_entries.presentation.screens.detail.toasts.success.configuration_deleted"))
        }
    }

    LabeledText {
        width: parent.width
        label: Tr.tr("models.control_board_entry.name")
        value: machine.entry.name
    }
    RowLayout {
        width: parent.width
        spacing: 16
        LabeledText {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: Tr.tr("models.control_board_model.name")
            value: machine.entry.modelName
        }
        LabeledText {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: Tr.tr("models.control_board_entry.info.firmware_version")
            value: machine.entry.firmwareVersion
        }
    }
    LabeledText {
        width: parent.width
        label: Tr.tr("models.control_board_entry.address")
        value: machine.entry.address
    }

    fab: Component {
        Column {
            spacing: 24
            CustomFAB {
                objectName: "controlBoardsEntriesDetail.delete"
                anchors.right: parent.right
                kind: CustomFAB.Small
                icon: "delete"
                backgroundColor: Theme.primary
                foregroundColor: Theme.colorOnPrimary
                loading: machine.deleteState.loading
                pressAction: machine.deleteState.loading ? null : function () { machine.remove(page.id) }
            }
            CustomFAB {
                objectName: "controlBoardsEntriesDetail.edit"
                anchors.right: parent.right
                kind: CustomFAB.Large
                icon: "edit"
                text: Tr.tr("miscellaneous.buttons.edit")
                backgroundColor: Theme.grey
                foregroundColor: Theme.colorOnPrimary
                pressAction: machine.deleteState.loading ? null : function () { page.openEdit() }
            }
        }
    }
}
