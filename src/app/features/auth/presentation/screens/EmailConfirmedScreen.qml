// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Opened by the confirmation link: a spinner while the user is signed in
// with the credentials kept at registration, then the start-up
// synchronisation, or the login when that is not possible.
Rectangle {
    id: page
    objectName: "emailConfirmed"
    color: Theme.surface

    readonly property alias machine: machine
    EmailConfirmedCubit { id: machine }

    Connections {
        target: machine
        function onFailed() {
            CustomToast.showFailure(Tr.tr("core.presentation.screens.email_confirmed.login_failed"), false)
        }
    }

    KitSpinner {
        objectName: "emailConfirmed.spinner"
        anchors.centerIn: parent
        width: 36
        height: 36
        strokeWidth: 3
        color: Theme.primary
    }

    // Once the page shows (a timer of the page: nothing runs after it is gone).
    Timer { interval: 0; running: true; onTriggered: machine.open() }
}
