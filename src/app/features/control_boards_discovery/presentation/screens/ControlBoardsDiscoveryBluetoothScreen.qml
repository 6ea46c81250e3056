// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Scans for boards over Bluetooth and lists them as they are found; once the
// scan falls idle it gives way to the list of everything found. Leaving it
// stops the scan.
BaseSecondaryScreen {
    id: root
    objectName: "controlBoardsDiscoveryBluetooth"

    readonly property BluetoothDiscoveryBloc bloc: BluetoothDiscoveryBloc {}
    readonly property alias machine: root.bloc

    Component.onCompleted: bloc.submit()
    Component.onDestruction: bloc.stop()

    ControlBoardsDiscoveryBluetoothView {
        anchors.fill: parent
        failed: root.bloc.state.status === ScreenStatus.Failure
        errorText: root.bloc.state.errorText
        devices: root.bloc.devices
        retryAction: function () { root.bloc.submit() }
        pickAction: function (row) { root.bloc.pick(row) }
        unknownModels: root.bloc.state.unknownModels
        showsUnknownModelsNotice: root.bloc.state.showsUnknownModelsNotice
        synchroniseAction: function () { root.bloc.synchronise() }
    }
}
