// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Links the virtual remotes of the memory into the receiver, one per
// procedure, the last one first. Back is refused while a procedure runs.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationRemotesLinkVirtual"
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property RemotesLinkVirtualCubit machine: RemotesLinkVirtualCubit { bloc: page.bloc }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.link_virtual.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.link_virtual.subtitle.text")
    backLabel: Tr.tr("features.memory_configuration.presentation.screens.remotes.link_virtual.button.back")
    backAction: function () { page.machine.leave() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: body
                width: parent.width
                spacing: 16
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 0 // gives way to the row's other items
                        textFormat: Text.PlainText
                        text: Tr.tr("features.memory_configuration.presentation.screens.remotes.link_virtual.subtitle.virtual_remotes_count")
                        font: Theme.bodyHeavy
                        color: Theme.colorOnSurface
                        wrapMode: Text.Wrap
                    }
                    Text {
                        objectName: "memoryConfigurationRemotesLinkVirtual.count"
                        textFormat: Text.PlainText
                        text: String(page.machine.state.virtualCount)
                        font: Theme.bodyHeavy
                        color: Theme.colorOnSurface
                    }
                }
                MemoryConfigurationRemotesList {
                    Layout.fillWidth: true
                    rowPrefix: "memoryConfigurationRemotesLinkVirtual"
                    model: page.machine.remotes
                }
            }
        }
        CustomElevatedButton {
            objectName: "memoryConfigurationRemotesLinkVirtual.start"
            Layout.fillWidth: true
            text: Tr.tr("miscellaneous.buttons.start_procedure")
            icon: "link"
            backgroundColor: "#D8F3D8"
            foregroundColor: "#2E8F2D"
            loading: page.machine.state.busy
            // A press while a procedure runs does nothing (the machine ignores it).
            pressAction: page.machine.state.startEnabled ? function () { page.machine.start() } : null
        }
    }
}
