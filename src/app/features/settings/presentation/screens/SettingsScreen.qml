// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The user's settings and account actions: the debug switch, the ways into
// the remote-button defaults, the language and the account, the
// password-reset e-mail and the sign-out; the version at the bottom.
BaseSecondaryScreen {
    id: page
    objectName: "settings"

    readonly property alias machine: machine
    SettingsCubit { id: machine }

    headingTitle: Tr.tr("features.settings.presentation.screens.settings.title")
    headingSubtitle: Tr.tr("features.settings.presentation.screens.settings.subtitle")

    Connections {
        target: machine
        // Always an error toast here, warnings included.
        function onFailed() { CustomToast.showFailureOf(machine.state) }
    }

    Component {
        id: debugSwitch
        CustomSwitch {
            objectName: "settings.debugMode"
            value: machine.debugMode
            changeAction: function (on) { machine.debugMode = on }
        }
    }
    Component {
        id: resetSpinner
        KitSpinner {
            objectName: "settings.resetPassword.spinner"
            width: 16; height: 16
            strokeWidth: 2
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            height: Math.max(implicitHeight, scroller.height)
            spacing: 16

            ActionList {
                objectName: "settings.settingsList"
                Layout.fillWidth: true
                items: [{
                    objectName: "settings.row.debug_mode",
                    title: Tr.tr("features.settings.presentation.screens.settings.menu.debug_mode"),
                    trailing: debugSwitch
                }, {
                    objectName: "settings.row.remotes_configuration",
                    title: Tr.tr("features.settings.presentation.screens.settings.menu.remotes_configuration"),
                    tapAction: function () { machine.openRemotesConfiguration() }
                }, {
                    objectName: "settings.row.change_locale",
                    title: Tr.tr("features.settings.presentation.screens.settings.menu.change_locale"),
                    tapAction: function () { machine.openLocale() }
                }, {
                    objectName: "settings.row.account",
                    title: Tr.tr("features.settings.presentation.screens.settings.menu.account"),
                    tapAction: function () { machine.openAccount() }
                }]
            }
            ActionList {
                objectName: "settings.accountList"
                Layout.fillWidth: true
                items: [{
                    objectName: "settings.row.reset_password",
                    icon: "lock_reset",
                    iconColor: Theme.amber,
                    title: Tr.tr("features.settings.presentation.screens.settings.menu.reset_password"),
                    titleColor: Theme.amber,
                    // Stays tappable while the request runs; the machine starts nothing then.
                    tapAction: function () { machine.resetPassword() },
                    trailing: machine.state.loading ? resetSpinner : undefined
                }, {
                    objectName: "settings.row.logout",
                    icon: "logout",
                    iconColor: Theme.primary,
                    title: Tr.tr("features.settings.presentation.screens.settings.menu.logout"),
                    titleColor: Theme.primary,
                    tapAction: function () { machine.logout() }
                }]
            }
            Item { Layout.fillHeight: true }
            Text {
                objectName: "settings.version"
                Layout.fillWidth: true
                readonly property string line: machine.versionLine(PackageInfo.version, PackageInfo.buildNumber)
                visible: line !== ""
                text: line
                textFormat: Text.PlainText
                font: Theme.subheaderLight
                color: Theme.grey
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
