// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Collects the remotes of the memory: pressed near the receiver while the
// page listens, or imported from the receiver memory (new memories on a
// device with a reachable memory). Next merges them into the working copy
// and opens the remotes summary. Busy while an import runs.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationRemotesAdd"
    required property MemoryConfigurationOrchestratorBloc bloc
    required property bool showImportButton

    readonly property RemotesAddCubit machine: RemotesAddCubit {
        bloc: page.bloc
        showImportButton: page.showImportButton
    }

    ScreenBusy { active: page.machine.state.importing }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.add.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.add.subtitle")
    backAction: function () { page.machine.leave() }
    trailing: Component {
        CustomActionButton {
            objectName: "memoryConfigurationRemotesAdd.next"
            text: Tr.tr("miscellaneous.buttons.next")
            loading: page.machine.state.saving
            pressAction: page.machine.state.canProceed ? function () { page.machine.next() } : null
        }
    }

    Connections {
        target: page.machine
        function onFailed() { CustomToast.showFailureOf(page.machine.state) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        MemoryConfigurationFoundRemotesCounter {
            objectName: "memoryConfigurationRemotesAdd.counter"
            Layout.fillWidth: true
            count: String(page.machine.state.foundCount)
        }
        MemoryConfigurationFoundRemotesList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            rowPrefix: "memoryConfigurationRemotesAdd"
            searching: page.machine.state.addIsStop
            indicatorKey: page.machine.state.indicatorKey
            model: page.machine.foundRemotes
        }
        CustomElevatedButton {
            objectName: "memoryConfigurationRemotesAdd.import"
            Layout.fillWidth: true
            visible: page.machine.state.showImportButton
            text: page.machine.state.importLabel
            icon: "memory"
            backgroundColor: Theme.greyAction
            foregroundColor: Theme.colorOnPrimary
            loading: page.machine.state.importing
            // A press during the import does nothing (the machine ignores it).
            pressAction: page.machine.state.importEnabled ? function () { page.machine.importMemory() } : null
        }
        CustomElevatedButton {
            objectName: "memoryConfigurationRemotesAdd.add"
            Layout.fillWidth: true
            text: Tr.tr(page.machine.state.addKey)
            icon: page.machine.state.addIsStop ? "close" : "remote"
            backgroundColor: page.machine.state.addIsStop ? Theme.paleRed : "#D8F3D8"
            foregroundColor: page.machine.state.addIsStop ? Theme.primary : "#2E8F2D"
            pressAction: page.machine.state.addEnabled ? function () { page.machine.toggleListening() } : null
        }
    }
}
