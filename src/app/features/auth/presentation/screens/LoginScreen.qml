// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Sign-in with e-mail and password. On success the start-up synchronisation
// replaces the whole stack; from here the user reaches the registration and
// the forgotten password.
BaseSecondaryScreen {
    id: page
    objectName: "login"

    readonly property alias machine: machine
    LoginBloc { id: machine }

    headingTitle: Tr.tr("features.auth.presentation.screens.login.title")
    headingSubtitle: Tr.tr("features.auth.presentation.screens.login.subtitle")

    Connections {
        target: machine
        function onFailed() {
            CustomToast.showFailureOf(machine.state)
        }
    }

    KitForm {
        id: form
        submitButton: sendButton
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            spacing: 12

            Flickable {
                id: scroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: fields.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                KitScrollBar { id: scrollBar; flickable: scroller }

                ColumnLayout {
                    id: fields
                    width: scroller.width - scrollBar.room
                    spacing: 12

                    LabeledField {
                        Layout.fillWidth: true
                        label: Tr.tr("features.auth.presentation.widgets.login_form.form.email")
                        CustomTextField {
                            objectName: "login.email"
                            name: "email"
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            validator: text => machine.form.fieldError("email", form.values())
                        }
                    }
                    LabeledField {
                        Layout.fillWidth: true
                        label: Tr.tr("features.auth.presentation.widgets.login_form.form.password")
                        AuthPasswordField {
                            objectName: "login.password"
                            name: "password"
                            validator: text => machine.form.fieldError("password", form.values())
                        }
                    }
                    AuthLink {
                        objectName: "login.forgotPassword"
                        Layout.alignment: Qt.AlignRight
                        text: Tr.tr("features.auth.presentation.widgets.login_form.button.forgot_password")
                        tapAction: function () { machine.openForgotPassword() }
                    }
                }
            }

            CustomPrimaryButton {
                id: sendButton
                objectName: "login.submit"
                Layout.fillWidth: true
                text: Tr.tr("features.auth.presentation.widgets.login_form.button.login")
                loading: machine.state.loading
                pressAction: machine.state.loading ? null : function () {
                    if (form.validate())
                        machine.form.submit(form.values())
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 0
                Text {
                    text: Tr.tr("features.auth.presentation.widgets.login_form.text.no_account") + " "
                    font: Theme.bodyLight
                    color: Theme.grey
                    textFormat: Text.PlainText
                }
                AuthLink {
                    objectName: "login.register"
                    text: Tr.tr("features.auth.presentation.widgets.login_form.button.register")
                    tapAction: function () { machine.openRegister() }
                }
            }
        }
    }
}
