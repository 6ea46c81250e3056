// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The top-level page after the start-up synchronisation: reach a board
// through the cloud relay or directly over Bluetooth. Each choice checks its
// link first and otherwise says why not.
BasePrimaryScreen {
    id: page
    objectName: "home"

    readonly property alias machine: machine
    HomeCubit { id: machine }

    title: Tr.tr("features.home.presentation.screens.home.title")
    automaticallyImplyLeading: false
    bodyPadding: 16

    Connections {
        target: machine
        function onFailed() { CustomToast.showFailureOf(machine.state) }
    }

    ColumnLayout {
        width: parent.width
        spacing: 16

        HomeCard {
            objectName: "home.internet"
            Layout.fillWidth: true
            title: Tr.tr("features.home.presentation.screens.home.button.internet_connection.title")
            subtitle: Tr.tr("features.home.presentation.screens.home.button.internet_connection.subtitle")
            icon: "globe"
            tapAction: function () { machine.chooseInternet() }
        }
        HomeCard {
            objectName: "home.bluetooth"
            Layout.fillWidth: true
            title: Tr.tr("features.home.presentation.screens.home.button.bluetooth_connection.title")
            subtitle: Tr.tr("features.home.presentation.screens.home.button.bluetooth_connection.subtitle")
            icon: "bluetooth"
            tapAction: function () { machine.chooseBluetooth() }
        }
    }
}
