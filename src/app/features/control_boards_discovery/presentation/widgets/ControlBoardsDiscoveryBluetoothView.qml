// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// What the Bluetooth scan shows while it runs: the scanning animation, the
// texts and the boards found so far; after a failure the retry panel.
Item {
    id: root
    property bool failed: false
    property string errorText
    property var devices: null
    property var retryAction: null
    property var pickAction: null
    // Boards met but left out for an unknown model (0: no notice).
    property int unknownModels: 0
    property bool showsUnknownModelsNotice: false
    property var synchroniseAction: null

    RetryError {
        objectName: "controlBoardsDiscoveryBluetooth.retry"
        anchors.centerIn: parent
        width: parent.width
        visible: root.failed
        text: root.errorText
        retryAction: root.retryAction
    }
    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !root.failed
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight, height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width - scrollBar.room
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            LottieView {
                objectName: "controlBoardsDiscoveryBluetooth.animation"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 200
                Layout.preferredHeight: 200
                source: "qrc:/qt/qml/OrvApp/assets/gifs/scanning.json"
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: Tr.tr("features.control_boards_discovery.presentation.screens.bluetooth.title")
                font: Theme.font(24, Font.Bold)
                color: Theme.colorOnSurface
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: Tr.tr("features.control_boards_discovery.presentation.screens.bluetooth.subtitle")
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
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Tr.tr("features.control_boards_discovery.presentation.screens.bluetooth.caption")
                font: Theme.font(12, Font.Normal)
                color: Theme.grey
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            // The list's whole room is kept from the start: the column is
            // centred, so a list that grew would move every row above the new
            // one, and a tap aimed at a row would land on the next board.
            ControlBoardsDiscoveryDevicesList {
                objectName: "controlBoardsDiscoveryBluetooth.devices"
                screenName: "controlBoardsDiscoveryBluetooth"
                visible: true
                Layout.fillWidth: true
                Layout.preferredHeight: maximumHeight
                Layout.topMargin: 16
                model: root.devices
                pickAction: root.pickAction
            }
            // The notice's room is kept from the start too, for the same
            // reason: its showing up mid-scan moves no row.
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.preferredHeight: notice.implicitHeight
                ControlBoardsDiscoveryUnknownModelsNotice {
                    id: notice
                    screenName: "controlBoardsDiscoveryBluetooth"
                    width: parent.width
                    visible: root.showsUnknownModelsNotice
                    count: root.unknownModels
                    synchroniseAction: root.synchroniseAction
                }
            }
        }
    }
    KitScrollBar { id: scrollBar; flickable: scroller }
}
