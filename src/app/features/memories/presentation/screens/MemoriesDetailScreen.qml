// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// One saved memory: name, address, memory type, and how its slots are used
// (virtual remotes, free and used slots); it can be renamed or get another
// address.
BaseRecordDetailScreen {
    id: page
    objectName: "memoriesDetail"
    required property int id

    readonly property alias machine: machine
    MemoriesDetailBloc { id: machine }

    headingTitle: Tr.tr("features.memories.presentation.screens.detail.title")
    loader: machine.record
    recordId: page.id

    LabeledText {
        width: parent.width
        label: Tr.tr("models.memory.name")
        value: machine.memory.name
    }
    LabeledText {
        width: parent.width
        label: Tr.tr("models.memory.address")
        value: machine.memory.addressText
    }
    RowLayout {
        width: parent.width
        spacing: 16
        LabeledText {
            objectName: "memoriesDetail.size"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: Tr.tr("models.memory_type.size")
            value: machine.memory.typeText
        }
        LabeledText {
            objectName: "memoriesDetail.virtualRemotes"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: Tr.tr("models.memory.virtual_remotes")
            value: String(machine.memory.virtualRemotes)
        }
    }
    RowLayout {
        width: parent.width
        spacing: 16
        LabeledText {
            objectName: "memoriesDetail.freeSpace"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: Tr.tr("models.memory.free_space")
            value: String(machine.memory.freeSpace)
        }
        LabeledText {
            objectName: "memoriesDetail.usedSpace"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: Tr.tr("models.memory.used_space")
            value: String(machine.memory.usedSpace)
        }
    }

    fab: Component {
        CustomFAB {
            objectName: "memoriesDetail.edit"
            kind: CustomFAB.Large
            icon: "edit"
            text: Tr.tr("miscellaneous.buttons.edit")
            backgroundColor: Theme.grey
            foregroundColor: Theme.colorOnPrimary
            pressAction: function () { page.openEdit() }
        }
    }
}
