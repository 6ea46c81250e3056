// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The first screen of a signed-in user: one full synchronisation when online,
// then the home screen replaces the whole stack (at once when offline). A
// failed synchronisation shows its cause with the retry, going on with what
// is stored and signing out. While it runs the user may go on to the home
// screen: it then ends in the background.
Rectangle {
    id: page
    objectName: "sync"
    color: Theme.surface

    readonly property alias machine: machine
    SyncBloc { id: machine }

    // Once the page shows (a timer of the page: nothing runs after it is gone).
    Timer { interval: 0; running: true; onTriggered: machine.open() }

    // A failed synchronisation: its cause and the retry, and the ways on and
    // out, so that the page is no dead end.
    ColumnLayout {
        objectName: "sync.failed"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.width - 32, Theme.readableWidth)
        spacing: 16
        visible: machine.state.status === ScreenStatus.Failure

        Text {
            objectName: "sync.failed.title"
            Layout.fillWidth: true
            text: Tr.tr("features.sync.presentation.screens.sync.failed.title")
            font: Theme.headlineHeavy
            color: Theme.colorOnSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        RetryError {
            objectName: "sync.retry"
            Layout.fillWidth: true
            text: machine.state.errorText
            textColor: Theme.colorOnSurface
            retryAction: function () { machine.retry() }
        }
        Text {
            objectName: "sync.failed.hint"
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: Tr.tr("features.sync.presentation.screens.sync.failed.hint")
            font: Theme.subheaderLight
            color: Theme.grey
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        CustomSmallButton {
            objectName: "sync.failed.continue"
            Layout.alignment: Qt.AlignHCenter
            text: Tr.tr("features.sync.presentation.screens.sync.failed.continue")
            backgroundColor: Theme.paleRed
            foregroundColor: Theme.primary
            pressAction: function () { machine.continueInBackground() }
        }
        CustomSmallButton {
            objectName: "sync.failed.logout"
            Layout.alignment: Qt.AlignHCenter
            text: Tr.tr("features.sync.presentation.screens.sync.failed.logout")
            backgroundColor: Theme.greyAction
            foregroundColor: Theme.colorOnPrimary
            pressAction: function () { machine.signOut() }
        }
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.width - 32, Theme.readableWidth)
        spacing: 0
        visible: machine.state.status !== ScreenStatus.Failure

        LottieView {
            objectName: "sync.animation"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 250
            Layout.preferredHeight: 250
            source: "qrc:/qt/qml/OrvApp/assets/gifs/sync.json"
        }
        Text {
            objectName: "sync.title"
            Layout.fillWidth: true
            text: Tr.tr("features.sync.presentation.screens.sync.title")
            font: Theme.headlineHeavy
            color: Theme.colorOnSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        CustomSmallButton {
            objectName: "sync.continue"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            visible: machine.state.status === ScreenStatus.Loading
            text: Tr.tr("features.sync.presentation.screens.sync.continue")
            backgroundColor: Theme.paleRed
            foregroundColor: Theme.primary
            pressAction: function () { machine.continueInBackground() }
        }
    }
}
