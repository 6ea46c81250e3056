// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The hub of a connected board: what is known of it, the menu of its
// parameter pages, DIP switch blocks and outputs, the firmware and the
// receiver memory, and the password, diagnostics, load and save buttons.
// It makes the workflow's orchestrator (through its machine, which disposes
// of it when this page goes), stays under every editor and reports each of
// the workflow's writes with a toast.
BaseSecondaryScreen {
    id: root
    objectName: "controlBoardsConfigurationSummary"
    required property var boardInfo
    required property var boardModel
    required property string deviceId
    required property var connectionType
    required property var eeprom

    readonly property var summary: machine.state
    readonly property bool showBody: summary.status !== ScreenStatus.Failure && summary.status !== ScreenStatus.Loading

    headingTitle: Tr.tr("features.control_boards_configuration.presentation.screens.summary.title")
    trailing: summary.showOverflowMenu ? overflowMenu : null

    readonly property alias machine: machine
    ConfigurationSummaryCubit {
        id: machine
        boardInfo: root.boardInfo
        boardModel: root.boardModel
        connectionType: root.connectionType
        deviceId: root.deviceId
        eeprom: root.eeprom
    }
    Timer { interval: 0; running: true; onTriggered: machine.open() }

    Component {
        id: overflowMenu
        CustomPopupMenu {
            objectName: "controlBoardsConfigurationSummary.overflow"
            menu: machine.overflowMenu
            rowPrefix: "controlBoardsConfigurationSummary."
            onChosen: key => machine.openOverflowItem(key)
        }
    }

    RetryError {
        objectName: "controlBoardsConfigurationSummary.retry"
        anchors.centerIn: parent
        width: parent.width
        visible: root.summary.status === ScreenStatus.Failure
        text: root.summary.errorText
        retryAction: function () { machine.open() }
    }
    KitSpinner {
        objectName: "controlBoardsConfigurationSummary.progress"
        anchors.centerIn: parent
        width: 36; height: 36; strokeWidth: 4
        visible: root.summary.status === ScreenStatus.Loading
    }

    ColumnLayout {
        anchors.fill: parent
        visible: root.showBody
        spacing: 16

        // The rows that do not fit above the buttons scroll, with the
        // scroll bar to say so.
        Flickable {
            id: scroller
            objectName: "controlBoardsConfigurationSummary.scroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: content
                width: scroller.width - scrollBar.room
                spacing: 16

                SummaryCard {
                    objectName: "controlBoardsConfigurationSummary.info"
                    Layout.fillWidth: true
                    visible: !root.summary.boardNotConnected
                    rows: machine.infoRows
                }
                RowLayout {
                    objectName: "controlBoardsConfigurationSummary.notConnected"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: content.width
                    visible: root.summary.boardNotConnected
                    spacing: 8
                    KitIcon { name: "info"; color: Theme.grey; Layout.preferredWidth: 24; Layout.preferredHeight: 24 }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: Tr.tr("features.control_boards_configuration.presentation.screens.summary.alerts.board_not_connected")
                        font: Theme.font(14, Font.DemiBold)
                        color: Theme.grey
                        wrapMode: Text.Wrap
                    }
                }
                ActionList {
                    objectName: "controlBoardsConfigurationSummary.menu"
                    Layout.fillWidth: true
                    menu: machine.menu
                    rowPrefix: "controlBoardsConfigurationSummary.row."
                    menuTitleFont: Theme.bodyHeavy
                    onChosen: key => machine.openMenuItem(key)
                }
            }
        }

        // Enabled once the board's model has been read.
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            CustomElevatedButton {
                objectName: "controlBoardsConfigurationSummary.setPassword"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: Tr.tr("features.control_boards_configuration.presentation.screens.summary.button.set_password")
                backgroundColor: Theme.colorOnSurface
                pressAction: root.summary.buttonsEnabled ? function () { machine.openSetPassword() } : null
            }
            CustomElevatedButton {
                objectName: "controlBoardsConfigurationSummary.diagnostics"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: Tr.tr("features.control_boards_configuration.presentation.screens.summary.button.diagnostics")
                backgroundColor: Theme.colorOnSurface
                pressAction: root.summary.buttonsEnabled ? function () { machine.openDiagnostics() } : null
            }
        }
        CustomElevatedButton {
            objectName: "controlBoardsConfigurationSummary.load"
            Layout.fillWidth: true
            icon: "upload"
            text: Tr.tr("features.control_boards_configuration.presentation.screens.summary.button.load_configuration")
            pressAction: root.summary.buttonsEnabled ? function () { machine.openLoadConfiguration() } : null
        }
        CustomElevatedButton {
            objectName: "controlBoardsConfigurationSummary.save"
            Layout.fillWidth: true
            icon: "save"
            text: Tr.tr("features.control_boards_configuration.presentation.screens.summary.button.save_configuration")
            pressAction: root.summary.buttonsEnabled ? function () { machine.openSaveConfiguration() } : null
        }
    }
    KitScrollBar { id: scrollBar; flickable: scroller }
}
