// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import OrvApp

// The last step: the device's memory type is read again, the memory is
// summed up, the receiver memory can be locked or unlocked, and the main
// button writes the memory to the device (when one is attached) and stores
// it. Busy while the password is read and while the memory is written.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationSummary"
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property MemorySummaryCubit machine: MemorySummaryCubit { bloc: page.bloc }
    property bool obscurePassword: true

    ScreenBusy { active: page.machine.state.busy }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.summary.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.summary.subtitle")
    backAction: function () { page.machine.leave() }

    Timer { interval: 0; running: true; onTriggered: page.machine.open() }

    KitSpinner {
        objectName: "memoryConfigurationSummary.fetching"
        anchors.centerIn: parent
        visible: page.machine.state.fetchStatus === ScreenStatus.Loading
        width: 36; height: 36; strokeWidth: 4
    }
    RetryError {
        objectName: "memoryConfigurationSummary.retry"
        anchors.centerIn: parent
        width: parent.width
        visible: page.machine.state.fetchStatus === ScreenStatus.Failure
        text: page.machine.state.fetchErrorText
        retryAction: function () { page.machine.retry() }
    }

    KitForm {
        id: form
        anchors.fill: parent
        visible: page.machine.state.fetchStatus === ScreenStatus.Initial || page.machine.state.fetchStatus === ScreenStatus.Success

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

                    SummaryCard {
                        objectName: "memoryConfigurationSummary.card"
                        Layout.fillWidth: true
                        rows: [
                            { label: Tr.tr("models.memory.name"), value: page.machine.state.name },
                            { label: Tr.tr("models.memory.address"), value: page.machine.state.address },
                            { label: Tr.tr("models.memory.free_space"), value: page.machine.state.freeCount },
                            { label: Tr.tr("models.memory.used_space"), value: page.machine.state.usedCount },
                            { label: Tr.tr("models.memory.virtual_remotes"), value: page.machine.state.virtualCount },
                            { label: Tr.tr("models.memory_type.size"), value: page.machine.state.memoryTypeText }
                        ]
                    }

                    LabeledField {
                        Layout.fillWidth: true
                        visible: page.machine.state.isConnected
                        label: Tr.tr("features.memory_configuration.presentation.screens.summary.text.lock_memory")
                        ComboBox {
                            id: lock
                            objectName: "memoryConfigurationSummary.lock"
                            implicitHeight: 56
                            font: Theme.subheaderLight
                            textRole: "text"
                            valueRole: "value"
                            model: page.machine.lockChoices
                            currentIndex: page.machine.state.lockChoice
                            onActivated: index => page.machine.setLockChoice(index)
                            background: Rectangle {
                                radius: Theme.inputRadius
                                color: Theme.inputFill
                                border.width: lock.activeFocus ? 2 : 1
                                border.color: lock.activeFocus ? Theme.inputFocusedBorder : Theme.inputBorder
                            }
                            contentItem: Text {
                                leftPadding: 16
                                rightPadding: lock.indicator.width + 16
                                textFormat: Text.PlainText
                                text: lock.displayText
                                font: lock.font
                                color: Theme.colorOnSurface
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                            }
                        }
                    }

                    // Made only while shown: a hidden password is no field of the form.
                    Loader {
                        Layout.fillWidth: true
                        active: page.machine.state.showPassword
                        visible: active
                        sourceComponent: LabeledField {
                            label: Tr.tr("features.memory_configuration.presentation.screens.summary.form.password")
                            CustomTextField {
                                objectName: "memoryConfigurationSummary.password"
                                name: "password"
                                obscure: page.obscurePassword
                                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                validator: text => page.machine.fieldError("password", form.values())
                                suffix: Component {
                                    KitIcon {
                                        objectName: "memoryConfigurationSummary.showPassword"
                                        name: page.obscurePassword ? "visibility" : "visibility_off"
                                        width: 24; height: 24
                                        color: Theme.grey
                                        MouseArea {
                                            anchors.fill: parent
                                            onClicked: page.obscurePassword = !page.obscurePassword
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            CustomElevatedButton {
                objectName: "memoryConfigurationSummary.write"
                Layout.fillWidth: true
                text: page.machine.state.buttonText
                icon: "check"
                backgroundColor: "#3CC13B"
                foregroundColor: "white"
                loading: page.machine.state.busy
                // A press while busy does nothing (the machine ignores it).
                pressAction: function () {
                    if (!page.machine.state.busy && form.validate())
                        page.machine.write(form.values())
                }
            }
        }
    }
}
