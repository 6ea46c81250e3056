// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The signed-in user's e-mail and role, and the deletion of the account
// (online only, after a confirmation), which signs the user out.
BaseSecondaryScreen {
    id: page
    objectName: "settingsAccount"

    readonly property alias machine: machine
    AccountCubit { id: machine }

    headingTitle: Tr.tr("features.settings.presentation.screens.account.title")
    headingSubtitle: Tr.tr("features.settings.presentation.screens.account.subtitle")

    Timer { interval: 0; running: true; onTriggered: machine.load() }

    Connections {
        target: machine
        function onDeleted() {
            CustomToast.showSuccess(Tr.tr("features.settings.presentation.screens.account.toasts.success.deleted"))
        }
        function onDeleteFailed() { CustomToast.showFailure(machine.state.failureText, machine.state.isWarning) }
    }

    KitSpinner {
        objectName: "settingsAccount.loading"
        anchors.centerIn: parent
        width: 32; height: 32
        strokeWidth: 3
        visible: machine.state.status === ScreenStatus.Initial || machine.state.status === ScreenStatus.Loading
    }

    RetryError {
        objectName: "settingsAccount.retry"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: machine.state.status === ScreenStatus.Failure
        text: machine.state.failureText
        retryAction: function () { machine.load() }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: machine.state.status === ScreenStatus.Success
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            width: scroller.width
            spacing: 16

            SummaryCard {
                objectName: "settingsAccount.summary"
                Layout.fillWidth: true
                rows: [{
                    label: Tr.tr("features.settings.presentation.screens.account.labels.email"),
                    value: machine.state.emailAvailable ? machine.state.email : Tr.tr("miscellaneous.texts.not_available")
                }, {
                    label: Tr.tr("features.settings.presentation.screens.account.labels.role"),
                    value: Tr.tr(machine.state.roleKey)
                }]
            }

            SettingsDangerZone {
                Layout.fillWidth: true
                title: Tr.tr("features.settings.presentation.screens.account.sections.danger_zone")
                subtitle: Tr.tr("features.settings.presentation.screens.account.danger.subtitle")
                helper: Tr.tr("features.settings.presentation.screens.account.danger.helper")
                buttonText: Tr.tr("features.settings.presentation.screens.account.danger.button")
                loading: machine.state.deleting
                pressAction: machine.state.deleting ? null : function () { machine.deleteAccount() }
            }
        }
    }
}
