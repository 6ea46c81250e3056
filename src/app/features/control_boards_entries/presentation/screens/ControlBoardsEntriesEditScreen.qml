// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Renames a saved board configuration or changes its address.
BaseRecordEditScreen {
    id: page
    objectName: "controlBoardsEntriesEdit"
    required property int id

    readonly property alias machine: machine
    ControlBoardsEntriesEditBloc { id: machine }

    headingTitle: Tr.tr("features.control_boards_entries.presentation.screens.edit.title")
    headingSubtitle: Tr.tr("features.control_boards_entries.presentation.screens.edit.subtitle")
    editor: machine.editor
    recordId: page.id
    savedMessage: Tr.tr("features.control_boards_entries.presentation.screens.edit.toasts.success.board_saved")

    form: editForm

    KitForm {
        id: editForm
        width: parent.width
        ColumnLayout {
            width: parent.width
            spacing: 16

            LabeledField {
                Layout.fillWidth: true
                label: Tr.tr("models.control_board_entry.name")
                CustomTextField {
                    objectName: "controlBoardsEntriesEdit.name"
                    name: "name"
                    initialValue: machine.loader.entry.name
                    validator: text => machine.editor.fieldError("name", editForm.values())
                }
            }
            LabeledField {
                Layout.fillWidth: true
                label: Tr.tr("models.control_board_entry.address")
                CustomTextField {
                    objectName: "controlBoardsEntriesEdit.address"
                    name: "address"
                    initialValue: machine.loader.entry.address
                    validator: text => machine.editor.fieldError("address", editForm.values())
                }
            }
        }
    }
}
