// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Between discovery and the board's summary: reads the board password when
// one must be typed and asks for it in the PIN sheet (compared in C++), then
// hands over to the route's onConnected, which replaces this screen.
BaseSecondaryScreen {
    id: root
    objectName: "controlBoardsConnection"
    required property var connectionType
    required property string deviceId
    required property string deviceName
    required property bool isBoardConnected
    required property var onConnected

    readonly property ConnectionOrchestratorBloc bloc: ConnectionOrchestratorBloc {
        connectionType: root.connectionType
        deviceId: root.deviceId
        isBoardConnected: root.isBoardConnected
    }
    readonly property alias machine: root.bloc
    readonly property bool failed: bloc.state.status === ScreenStatus.Failure

    // No way back while the password is being read.
    showBack: !bloc.state.connecting

    Component.onCompleted: bloc.requestConnection()

    Connections {
        target: root.bloc
        function onStateChanged() {
            if (root.bloc.state.connected)
                root.bloc.runOnConnected(root.onConnected, root)
            else if (root.bloc.state.passwordRequested)
                root.bloc.askPassword()
        }
    }

    RetryError {
        objectName: "controlBoardsConnection.retry"
        anchors.centerIn: parent
        width: parent.width
        visible: root.failed
        text: root.bloc.state.errorText
        retryAction: function () { root.bloc.requestConnection() }
    }
    ControlBoardsConnectionBody {
        anchors.centerIn: parent
        width: parent.width
        visible: !root.failed
        deviceName: root.deviceName
    }
}
