// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Asks for the account's e-mail and has the backend send the reset e-mail;
// the e-mail sent page then takes this page's place.
BaseSecondaryScreen {
    id: page
    objectName: "forgotPassword"

    readonly property alias machine: machine
    ForgotPasswordCubit { id: machine }

    headingTitle: Tr.tr("features.auth.presentation.screens.forgot_password.title")
    headingSubtitle: Tr.tr("features.auth.presentation.screens.forgot_password.subtitle")

    Connections {
        target: machine
        // Always an error toast here, warnings included.
        function onFailed() { CustomToast.showFailureOf(machine.state) }
    }

    KitForm {
        id: form
        submitButton: sendButton
        anchors.fill: parent

        ColumnLayout {
            width: parent.width
            spacing: 12

            LabeledField {
                Layout.fillWidth: true
                label: Tr.tr("features.auth.presentation.widgets.forgot_password_form.form.email")
                CustomTextField {
                    objectName: "forgotPassword.email"
                    name: "email"
                    autofocus: true
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    validator: text => machine.form.fieldError("email", form.values())
                }
            }
            CustomPrimaryButton {
                id: sendButton
                objectName: "forgotPassword.submit"
                Layout.fillWidth: true
                text: Tr.tr("features.auth.presentation.widgets.forgot_password_form.button.submit")
                loading: machine.state.loading
                pressAction: machine.state.loading ? null : function () {
                    if (form.validate())
                        machine.form.submit(form.values())
                }
            }
        }
    }
}
