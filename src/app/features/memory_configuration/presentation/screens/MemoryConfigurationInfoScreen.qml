// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The first step of a new memory: its name (required) and address. Next
// makes the working copy a new memory and opens the remotes add page.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationInfo"
    required property MemoryConfigurationOrchestratorBloc bloc

    readonly property alias machine: machine
    MemoryConfigurationInfoBloc {
        id: machine
        bloc: page.bloc
    }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.info.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.info.subtitle")
    trailing: Component {
        CustomActionButton {
            objectName: "memoryConfigurationInfo.next"
            text: Tr.tr("miscellaneous.buttons.next")
            loading: machine.state.loading
            pressAction: machine.state.loading ? null : function () {
                if (form.validate())
                    machine.form.submit(form.values())
            }
        }
    }

    Connections {
        target: machine
        function onFailed() { CustomToast.showFailureOf(machine.state) }
    }

    KitForm {
        id: form
        submitButton: page.appBar.trailingItem
        anchors.fill: parent

        Flickable {
            anchors.fill: parent
            contentHeight: fields.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: fields
                width: parent.width
                spacing: 16

                LabeledField {
                    Layout.fillWidth: true
                    label: Tr.tr("models.memory.name") + " *"
                    CustomTextField {
                        objectName: "memoryConfigurationInfo.name"
                        name: "name"
                        validator: text => machine.form.fieldError("name", form.values())
                    }
                }
                LabeledField {
                    Layout.fillWidth: true
                    label: Tr.tr("models.memory.address")
                    CustomTextField {
                        objectName: "memoryConfigurationInfo.address"
                        name: "address"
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
            }
        }
    }
}
