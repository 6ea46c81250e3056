// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Keeps the board's working copy as a saved configuration: a name and an
// address, then the workflow stores it for the signed-in user. Saved: a
// toast and back to the summary; a failure: a toast, and the texts stay.
BaseSecondaryScreen {
    id: root
    objectName: "controlBoardsConfigurationSave"
    required property BoardConfigurationOrchestratorBloc bloc

    headingTitle: Tr.tr("features.control_boards_configuration.presentation.screens.save.title")
    headingSubtitle: Tr.tr("features.control_boards_configuration.presentation.screens.save.subtitle")
    // The back arrow always leaves (a running save goes on in the workflow);
    // the user's other back waits while the save runs.
    backAction: function () { machine.leave() }
    trailing: Component {
        CustomActionButton {
            objectName: "controlBoardsConfigurationSave.submit"
            text: Tr.tr("miscellaneous.buttons.save")
            color: Theme.primary
            loading: machine.state.loading
            pressAction: machine.state.loading ? null : function () {
                if (form.validate())
                    machine.form.submit(form.values())
            }
        }
    }

    readonly property alias machine: machine
    SaveConfigurationCubit {
        id: machine
        bloc: root.bloc
    }
    ScreenBusy { active: machine.state.loading }

    Connections {
        target: machine
        function onFailed() {
            CustomToast.showFailureOf(machine.state)
        }
        function onStateChanged() {
            if (machine.state.status === ScreenStatus.Success)
                CustomToast.showSuccess(Tr.tr("features.control_boards_configuration.presentation.screens.save.toasts.success.configuration_saved"))
        }
    }

    KitForm {
        id: form
        submitButton: root.appBar.trailingItem
        anchors.fill: parent

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: fields.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: fields
                width: parent.width
                spacing: 16

                LabeledField {
                    Layout.fillWidth: true
                    label: Tr.tr("models.control_board_entry.name")
                    CustomTextField {
                        objectName: "controlBoardsConfigurationSave.name"
                        name: "name"
                        autofocus: true
                        validator: text => machine.form.fieldError("name", form.values())
                    }
                }
                LabeledField {
                    Layout.fillWidth: true
                    label: Tr.tr("models.control_board_entry.address")
                    CustomTextField {
                        objectName: "controlBoardsConfigurationSave.address"
                        name: "address"
                        validator: text => machine.form.fieldError("address", form.values())
                    }
                }
            }
        }
    }
}
