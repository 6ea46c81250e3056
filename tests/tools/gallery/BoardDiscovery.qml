// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The board discovery and connection screens in their main states, each in
// a phone-sized frame, with sample data (render_qml ... --size 2170x840).
Rectangle {
    width: 2170
    height: 840
    color: "#F5F6F7"

    component Frame: Rectangle {
        property string caption
        default property alias body: inner.data
        width: 420
        height: 820
        color: Theme.surface
        border.color: "#E0E4E8"
        Text { x: 8; y: 2; text: parent.caption; font.pixelSize: 10; color: "#91979D" }
        Item { id: inner; anchors.fill: parent; anchors.topMargin: 14 }
    }

    ListModel {
        id: sampleDevices
        ListElement { name: "Velmora"; subtitle: "Duo 24" }
        ListElement { name: "Velmora"; subtitle: "-" }
        ListElement { name: "Unknown Device"; subtitle: "Slide 400" }
    }

    Row {
        x: 10; y: 10
        spacing: 10

        Frame {
            caption: "ControlBoardsDiscoveryBluetooth: scanning"
            BaseSecondaryScreen {
                anchors.fill: parent
                ControlBoardsDiscoveryBluetoothView { anchors.fill: parent; devices: sampleDevices }
            }
        }
        Frame {
            caption: "ControlBoardsDiscoveryBluetooth: failure"
            BaseSecondaryScreen {
                anchors.fill: parent
                ControlBoardsDiscoveryBluetoothView {
                    anchors.fill: parent
                    failed: true
                    errorText: Tr.tr("failures.bluetooth_not_available")
                }
            }
        }
        Frame {
            caption: "ControlBoardsDiscoveryBluetoothCompleted: nothing found"
            ControlBoardsDiscoveryBluetoothCompletedScreen { anchors.fill: parent; devices: [] }
        }
        Frame {
            caption: "ControlBoardsDiscoveryInternet: rows (the second being opened)"
            BaseSecondaryScreen {
                anchors.fill: parent
                headingTitle: Tr.tr("features.control_boards_discovery.presentation.screens.internet.title")
                headingSubtitle: Tr.tr("features.control_boards_discovery.presentation.screens.internet.subtitle")
                Column {
                    width: parent.width
                    spacing: 16
                    SearchField { width: parent.width; label: Tr.tr("miscellaneous.texts.search") }
                    ControlBoardsDiscoveryDeviceCard { width: parent.width; title: "gw-12"; subtitle: "12.2" }
                    ControlBoardsDiscoveryDeviceCard { width: parent.width; title: "gw-13"; subtitle: "12.2"; busy: true }
                }
            }
        }
        Frame {
            caption: "ControlBoardsConnection: connecting"
            BaseSecondaryScreen {
                anchors.fill: parent
                showBack: false
                ControlBoardsConnectionBody { anchors.centerIn: parent; width: parent.width; deviceName: "Duo 24" }
            }
        }
    }
}
