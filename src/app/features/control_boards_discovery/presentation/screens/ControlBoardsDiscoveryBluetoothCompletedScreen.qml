// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Everything the Bluetooth scan found; a board is picked from here or the
// scan started again.
BaseSecondaryScreen {
    id: root
    objectName: "controlBoardsDiscoveryBluetoothCompleted"
    required property var devices
    required property int unknownModels

    readonly property alias machine: machine
    BluetoothDiscoveryCompletedCubit {
        id: machine
        devices: root.devices
        unknownModels: root.unknownModels
    }
    readonly property DiscoveredDevicesModel found: machine.found

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight, height)
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Tr.tr("features.control_boards_discovery.presentation.screens.bluetooth_completed.title")
                font: Theme.font(24, Font.Bold)
                color: Theme.colorOnSurface
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: Tr.tr("features.control_boards_discovery.presentation.screens.bluetooth_completed.subtitle")
                font: Theme.font(16, Font.Normal)
                color: Theme.grey
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.topMargin: 16
                Layout.bottomMargin: 16
                height: 1
                color: Theme.lightGrey
            }
            ControlBoardsDiscoveryDevicesList {
                objectName: "controlBoardsDiscoveryBluetoothCompleted.devices"
                screenName: "controlBoardsDiscoveryBluetoothCompleted"
                Layout.fillWidth: true
                model: root.found
                pickAction: function (row) { machine.pick(row) }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "controlBoardsDiscoveryBluetoothCompleted.empty"
                Layout.fillWidth: true
                visible: root.found.count === 0
                text: Tr.tr("features.control_boards_discovery.presentation.screens.bluetooth_completed.list.no_items_found")
                font: Theme.font(16, Font.Normal)
                color: Theme.grey
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            ControlBoardsDiscoveryUnknownModelsNotice {
                screenName: "controlBoardsDiscoveryBluetoothCompleted"
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: machine.showsUnknownModelsNotice
                count: machine.unknownModels
                synchroniseAction: function () { machine.synchronise() }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "controlBoardsDiscoveryBluetoothCompleted.scanAgain"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                Layout.topMargin: 16
                wrapMode: Text.Wrap
                text: Tr.tr("features.control_boards_discovery.presentation.screens.bluetooth_completed.button.no_device_found")
                font: Theme.font(12, Font.DemiBold)
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    cursorShape: Qt.PointingHandCursor
                    onClicked: machine.scanAgain()
                }
            }
        }
    }
}
