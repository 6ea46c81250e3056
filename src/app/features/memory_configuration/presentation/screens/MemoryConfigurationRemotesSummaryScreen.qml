// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The physical remotes of the memory under edit: a warning when the memory
// is full, a tap opens a remote to edit it, the delete button deletes a
// selection; next leads to the setup page.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationRemotesSummary"
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property RemotesSummaryCubit machine: RemotesSummaryCubit { bloc: page.bloc }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.summary.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.summary.subtitle")
    backAction: function () { page.machine.leave() }
    trailing: Component {
        CustomActionButton {
            objectName: "memoryConfigurationRemotesSummary.next"
            text: Tr.tr("miscellaneous.buttons.next")
            pressAction: page.machine.state.canProceed ? function () { page.machine.next() } : null
        }
    }
    fab: Component {
        CustomFAB {
            objectName: "memoryConfigurationRemotesSummary.delete"
            kind: page.machine.state.selectionMode ? CustomFAB.Large : CustomFAB.Small
            icon: "delete"
            text: Tr.tr("miscellaneous.buttons.delete")
            backgroundColor: Theme.paleRed
            foregroundColor: Theme.primary
            opacity: page.machine.state.deleteEnabled ? 1 : 0.5
            pressAction: page.machine.state.deleteEnabled ? function () { page.machine.pressDelete() } : null
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight + 72 // room under the floating button
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 16
            CustomAlert {
                objectName: "memoryConfigurationRemotesSummary.full"
                Layout.fillWidth: true
                visible: page.machine.state.full
                title: Tr.tr("features.memory_configuration.presentation.screens.remotes.summary.alerts.warning.memory_full.title")
                message: Tr.tr("features.memory_configuration.presentation.screens.remotes.summary.alerts.warning.memory_full.subtitle")
            }
            MemoryConfigurationRemotesList {
                Layout.fillWidth: true
                rowPrefix: "memoryConfigurationRemotesSummary"
                model: page.machine.remotes
            }
        }
    }
}
