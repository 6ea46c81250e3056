// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A new board password: six letters or digits, confirmed, then written. The
// typed text goes to the machine only when it is written; the field is
// emptied once the board has it.
ControlBoardsConfigurationEditorFrame {
    id: page
    objectName: "controlBoardsConfigurationSetPassword"
    required property BoardConfigurationOrchestratorBloc bloc

    readonly property string prefix: "features.control_boards_configuration.presentation.screens.set_password."
    editor: SetPasswordCubit {
        id: machine
        bloc: page.bloc
    }
    property bool obscured: true
    property int resets: 0

    showAction: false
    headingTitle: Tr.tr(prefix + "title")
    headingSubtitle: Tr.tr(prefix + "subtitle")
    trailing: Component {
        CustomActionButton {
            objectName: "controlBoardsConfigurationSetPassword.write"
            text: Tr.tr("miscellaneous.buttons.write")
            color: Theme.primary
            loading: machine.state.busy
            pressAction: machine.state.canWrite ? function () { page.submit() } : null
        }
    }

    function submit() {
        if (form.validate())
            machine.submit(passwordField.text)
    }
    Connections {
        target: machine
        function onStateChanged() {
            if (machine.state.resets !== page.resets) {
                page.resets = machine.state.resets
                passwordField.text = ""
            }
        }
    }

    KitForm {
        id: form
        submitButton: page.appBar.trailingItem
        anchors.fill: parent
        Column {
            width: parent.width
            spacing: 8
            CustomTextField {
                id: passwordField
                objectName: "controlBoardsConfigurationSetPassword.password"
                name: "password"
                width: parent.width
                enabled: !machine.state.busy
                obscure: page.obscured
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                validator: text => machine.fieldError(text)
                suffix: Component {
                    Item {
                        objectName: "controlBoardsConfigurationSetPassword.password.toggle"
                        width: 24
                        height: 24
                        KitIcon {
                            anchors.fill: parent
                            name: page.obscured ? "visibility" : "visibility_off"
                            color: Theme.grey
                        }
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            onClicked: page.obscured = !page.obscured
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "controlBoardsConfigurationSetPassword.hint"
                width: parent.width
                leftPadding: 16
                text: Tr.tr(page.prefix + "form.password.hint")
                font: Theme.captionLight
                color: Theme.amber
                wrapMode: Text.Wrap
                maximumLineCount: 10
            }
        }
    }
}
