// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Account creation: e-mail, company, country, password twice and the consent
// to data processing. On success the e-mail sent page takes this page's
// place (back then returns to the login).
BaseSecondaryScreen {
    id: page
    objectName: "register"

    readonly property alias machine: machine
    RegisterBloc { id: machine }

    headingTitle: Tr.tr("features.auth.presentation.screens.register.title")
    headingSubtitle: Tr.tr("features.auth.presentation.screens.register.subtitle")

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
                        label: Tr.tr("features.auth.presentation.widgets.register_form.form.email")
                        CustomTextField {
                            objectName: "register.email"
                            name: "email"
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            validator: text => machine.form.fieldError("email", form.values())
                        }
                    }
                    LabeledField {
                        Layout.fillWidth: true
                        label: Tr.tr("features.auth.presentation.widgets.register_form.form.company_name")
                        CustomTextField {
                            objectName: "register.companyName"
                            name: "companyName"
                            validator: text => machine.form.fieldError("companyName", form.values())
                        }
                    }
                    LabeledField {
                        Layout.fillWidth: true
                        label: Tr.tr("features.auth.presentation.widgets.register_form.form.country")
                        CustomTextField {
                            objectName: "register.country"
                            name: "country"
                        }
                    }
                    LabeledField {
                        Layout.fillWidth: true
                        label: Tr.tr("features.auth.presentation.widgets.register_form.form.password")
                        AuthPasswordField {
                            objectName: "register.password"
                            name: "password"
                            validator: text => machine.form.fieldError("password", form.values())
                        }
                    }
                    LabeledField {
                        Layout.fillWidth: true
                        label: Tr.tr("features.auth.presentation.widgets.register_form.form.confirm_password")
                        AuthPasswordField {
                            objectName: "register.confirmPassword"
                            name: "confirmPassword"
                            validator: text => machine.form.fieldError("confirmPassword", form.values())
                        }
                    }
                    AuthConsentField {
                        objectName: "register.dataConsent"
                        Layout.fillWidth: true
                        name: "dataConsent"
                        label: Tr.tr("features.auth.presentation.widgets.register_form.form.data_consent")
                        validator: checked => machine.form.fieldError("dataConsent", form.values())
                    }
                }
            }

            CustomPrimaryButton {
                id: sendButton
                objectName: "register.submit"
                Layout.fillWidth: true
                text: Tr.tr("features.auth.presentation.widgets.register_form.button.register")
                loading: machine.state.loading
                pressAction: machine.state.loading ? null : function () {
                    if (form.validate())
                        machine.form.submit(form.values())
                }
            }
        }
    }
}
