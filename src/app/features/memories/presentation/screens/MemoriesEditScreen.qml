// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Renames a saved memory or changes its address (which may stay empty).
BaseRecordEditScreen {
    id: page
    objectName: "memoriesEdit"
    required property int id

    readonly property alias machine: machine
    MemoriesEditBloc { id: machine }

    headingTitle: Tr.tr("features.memories.presentation.screens.edit.title")
    headingSubtitle: Tr.tr("features.memories.presentation.screens.edit.subtitle")
    editor: machine.editor
    recordId: page.id
    savedMessage: Tr.tr("features.memories.presentation.screens.edit.toasts.success.memory_saved")

    form: editForm

    KitForm {
        id: editForm
        width: parent.width
        ColumnLayout {
            width: parent.width
            spacing: 16

            LabeledField {
                Layout.fillWidth: true
                label: Tr.tr("models.memory.name")
                CustomTextField {
                    objectName: "memoriesEdit.name"
                    name: "name"
                    initialValue: machine.loader.memory.name
                    validator: text => machine.editor.fieldError("name", editForm.values())
                }
            }
            LabeledField {
                Layout.fillWidth: true
                label: Tr.tr("models.memory.address")
                CustomTextField {
                    objectName: "memoriesEdit.address"
                    name: "address"
                    initialValue: machine.loader.memory.address
                    validator: text => machine.editor.fieldError("address", editForm.values())
                }
            }
        }
    }
}
