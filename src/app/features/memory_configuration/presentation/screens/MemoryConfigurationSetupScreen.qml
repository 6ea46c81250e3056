// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The memory type, the used storage, the virtual remotes (create, link) and
// the remotes of the memory under edit (delete a selection); next leads to
// the summary.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationSetup"
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property MemorySetupCubit machine: MemorySetupCubit { bloc: page.bloc }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.setup.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.setup.subtitle.text")
    backAction: function () { page.machine.leave() }
    trailing: Component {
        CustomActionButton {
            objectName: "memoryConfigurationSetup.next"
            text: Tr.tr("miscellaneous.buttons.next")
            pressAction: page.machine.state.canProceed ? function () { page.machine.next() } : null
        }
    }

    Component {
        id: countDialog
        MemoryConfigurationAddVirtualRemotesDialog {}
    }

    Connections {
        target: page.machine
        function onFailed() { CustomToast.showFailureOf(page.machine.state) }
        function onAskVirtualCount(maximum) {
            countDialog.createObject(page, {
                maximum: maximum,
                countError: text => page.machine.countError(text, maximum),
                submitCount: text => page.machine.submitCount(text, maximum)
            }).open()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: body
            width: parent.width
            spacing: 16

            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: Tr.tr("features.memory_configuration.presentation.screens.setup.subtitle.memory_type")
                font: Theme.subheaderHeavy
                color: Theme.colorOnSurface
            }
            MemoryConfigurationMemoryTypeSelector {
                Layout.fillWidth: true
                rowPrefix: "memoryConfigurationSetup.memoryType"
                selectedId: page.machine.state.memoryTypeId
                onChosen: memoryType => page.machine.selectMemoryType(memoryType)
            }

            // The label at its own width (cut to the row), the warning right after it.
            Item {
                id: storageHeading
                Layout.fillWidth: true
                implicitHeight: storageRow.implicitHeight
                Row {
                    id: storageRow
                    spacing: 8
                    Text {
                        width: Math.min(implicitWidth, storageHeading.width - 28)
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: Tr.tr("features.memory_configuration.presentation.screens.setup.subtitle.used_storage")
                        font: Theme.subheaderHeavy
                        color: Theme.colorOnSurface
                    }
                    KitIcon {
                        objectName: "memoryConfigurationSetup.fullWarning"
                        visible: page.machine.state.full
                        name: "warning"
                        width: 20; height: 20
                        color: Theme.warning
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            MemoryConfigurationStorageProgress {
                Layout.fillWidth: true
                rowPrefix: "memoryConfigurationSetup.storage"
                used: page.machine.state.remoteCount
                free: page.machine.state.freeCount
                fraction: page.machine.state.usedFraction
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "memoryConfigurationSetup.virtualCount"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0 // gives way to the row's other items
                    textFormat: Text.PlainText
                    text: Tr.tr("features.memory_configuration.presentation.screens.setup.subtitle.virtual_remotes_count",
                                { number: page.machine.state.virtualCount })
                    font: Theme.bodyHeavy
                    color: Theme.colorOnSurface
                    wrapMode: Text.Wrap
                }
                CustomSmallButton {
                    objectName: "memoryConfigurationSetup.link"
                    visible: page.machine.state.canLink
                    text: Tr.tr("miscellaneous.buttons.link")
                    icon: "link"
                    backgroundColor: Theme.paleRed
                    foregroundColor: Theme.primary
                    pressAction: function () { page.machine.link() }
                }
                CustomSmallButton {
                    objectName: "memoryConfigurationSetup.addVirtual"
                    icon: "add"
                    opacity: page.machine.state.full ? 0.5 : 1
                    loading: page.machine.state.loading
                    pressAction: page.machine.state.canAdd ? function () { page.machine.addVirtualRemotes() } : null
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0 // gives way to the row's other items
                    textFormat: Text.PlainText
                    text: Tr.tr("features.memory_configuration.presentation.screens.setup.subtitle.remotes_list")
                    font: Theme.subheaderHeavy
                    color: Theme.colorOnSurface
                }
                CustomSmallButton {
                    objectName: "memoryConfigurationSetup.select"
                    visible: !page.machine.state.selectionMode
                    text: Tr.tr("miscellaneous.buttons.delete")
                    icon: "delete"
                    backgroundColor: Theme.paleRed
                    foregroundColor: Theme.primary
                    pressAction: function () { page.machine.enterSelection() }
                }
                CustomSmallButton {
                    objectName: "memoryConfigurationSetup.cancelSelection"
                    visible: page.machine.state.selectionMode
                    icon: "close"
                    backgroundColor: Theme.greyAction
                    foregroundColor: Theme.colorOnPrimary
                    pressAction: function () { page.machine.cancelSelection() }
                }
                CustomSmallButton {
                    objectName: "memoryConfigurationSetup.confirmDelete"
                    visible: page.machine.state.selectionMode
                    text: Tr.tr("miscellaneous.buttons.confirm")
                    icon: "check"
                    opacity: page.machine.state.canConfirmDelete ? 1 : 0.5
                    backgroundColor: Theme.primary
                    foregroundColor: Theme.colorOnPrimary
                    pressAction: page.machine.state.canConfirmDelete ? function () { page.machine.deleteSelected() } : null
                }
            }
            MemoryConfigurationRemotesList {
                Layout.fillWidth: true
                rowPrefix: "memoryConfigurationSetup"
                model: page.machine.remotes
            }
        }
    }
}
