// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Opened by the reset e-mail's link: the new password twice, set with the
// link's one-time code. Whatever the outcome the screen then leaves for the
// start-up synchronisation (signed in) or the login.
BaseSecondaryScreen {
    id: page
    objectName: "resetPassword"
    // The link's code; null when the link carried none.
    required property var code

    readonly property alias machine: machine
    ResetPasswordCubit {
        id: machine
        code: page.code
    }

    headingTitle: Tr.tr("features.auth.presentation.screens.reset_password.title")
    headingSubtitle: Tr.tr("features.auth.presentation.screens.reset_password.subtitle")

    Connections {
        target: machine
        function onFailed() { CustomToast.showFailureOf(machine.state) }
        function onStateChanged() {
            if (machine.state.status === ScreenStatus.Success)
                CustomToast.showSuccess(Tr.tr("features.auth.presentation.screens.reset_password.toast_success"))
        }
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
                label: Tr.tr("features.auth.presentation.widgets.reset_password_form.form.password")
                AuthPasswordField {
                    objectName: "resetPassword.password"
                    name: "password"
                    autofocus: true
                    validator: text => machine.form.fieldError("password", form.values())
                }
            }
            LabeledField {
                Layout.fillWidth: true
                label: Tr.tr("features.auth.presentation.widgets.reset_password_form.form.confirm_password")
                AuthPasswordField {
                    objectName: "resetPassword.confirmPassword"
                    name: "confirmPassword"
                    validator: text => machine.form.fieldError("confirmPassword", form.values())
                }
            }
            CustomPrimaryButton {
                id: sendButton
                objectName: "resetPassword.submit"
                Layout.fillWidth: true
                text: Tr.tr("features.auth.presentation.widgets.reset_password_form.button.submit")
                loading: machine.state.loading
                pressAction: machine.state.loading ? null : function () {
                    if (form.validate())
                        machine.form.submit(form.values())
                }
            }
        }
    }
}
