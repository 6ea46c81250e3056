// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// One remote of the memory under edit: its name and the channel of its
// first button (chosen on the association page). Save puts it back into the
// working copy; back drops the changes.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationRemotesEdit"
    required property var remote
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property RemotesEditCubit machine: RemotesEditCubit {
        bloc: page.bloc
        remote: page.remote
    }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.edit.title")
    trailing: Component {
        CustomActionButton {
            objectName: "memoryConfigurationRemotesEdit.save"
            text: Tr.tr("miscellaneous.buttons.save")
            pressAction: function () {
                if (form.validate())
                    page.machine.form.submit(form.values())
            }
        }
    }

    KitForm {
        id: form
        anchors.fill: parent

        Flickable {
            anchors.fill: parent
            contentHeight: fields.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: fields
                width: parent.width
                spacing: 12

                LabeledField {
                    Layout.fillWidth: true
                    label: Tr.tr("models.remote.name")
                    CustomTextField {
                        objectName: "memoryConfigurationRemotesEdit.name"
                        name: "name"
                        initialValue: page.machine.state.name
                        autofocus: page.machine.state.name === ""
                        validator: text => page.machine.form.fieldError("name", form.values())
                    }
                }
                LabeledField {
                    Layout.fillWidth: true
                    label: Tr.tr("models.remote.code")
                    CustomTextField {
                        objectName: "memoryConfigurationRemotesEdit.code"
                        name: "code"
                        initialValue: page.machine.state.code
                        readOnly: true
                    }
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: Tr.tr("miscellaneous.forms.note")
                    font: Theme.captionLight
                    color: Theme.grey
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    visible: page.machine.state.hasButton
                    textFormat: Text.PlainText
                    text: Tr.tr("features.memory_configuration.presentation.screens.remotes.edit.subtitle.buttons_association")
                    font: Theme.bodyHeavy
                    color: Theme.grey
                    wrapMode: Text.Wrap
                }
                RemoteButtonConfigurationCard {
                    objectName: "memoryConfigurationRemotesEdit.button"
                    Layout.fillWidth: true
                    visible: page.machine.state.hasButton
                    buttonNumber: page.machine.state.buttonNumber
                    channelNumber: page.machine.state.channelNumber
                    tapAction: function () { page.machine.openButton() }
                }
            }
        }
    }
}
