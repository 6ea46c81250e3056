// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The entry of the memory workflows for one device: create a new memory
// (not over the cloud relay) or edit a stored one. The page owns the
// workflow's orchestrator; every later page borrows it.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationOperationChoice"
    required property string deviceId
    required property var connectionType
    required property bool isConnected

    readonly property MemoryOperationChoiceCubit machine: MemoryOperationChoiceCubit {
        deviceId: page.deviceId
        connectionType: page.connectionType
        isConnected: page.isConnected
    }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.operation_choice.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.operation_choice.subtitle")

    ColumnLayout {
        width: parent.width
        spacing: 16
        Repeater {
            model: page.machine.choices
            MemoryConfigurationOperationChoiceCard {
                required property string key
                required icon
                required property string titleKey
                objectName: "memoryConfigurationOperationChoice." + key
                Layout.fillWidth: true
                title: Tr.tr(titleKey)
                tapAction: function () { page.machine.choose(key) }
            }
        }
    }
}
