// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// A panel for an action that cannot be undone: light red with a red border,
// a warning mark, the title in dark red above a short explanation, a
// full-width button and a hint under it.
Rectangle {
    id: root
    property string title
    property string subtitle
    property string helper
    property string buttonText
    property bool loading: false
    property var pressAction: null

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: "#FDEDEF"
    border.width: 1
    border.color: Theme.error

    ColumnLayout {
        id: column
        x: 16; y: 16
        width: root.width - 32
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignTop
                radius: 10
                color: "#FAD3D8"
                KitIcon {
                    anchors.centerIn: parent
                    width: 24; height: 24
                    name: "warning"
                    color: Theme.error
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "settingsAccount.dangerTitle"
                    Layout.fillWidth: true
                    text: root.title
                    textFormat: Text.PlainText
                    font: Theme.bodyHeavy
                    color: "#A3001C"
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: root.subtitle
                    textFormat: Text.PlainText
                    font: Theme.captionLight
                    color: Theme.grey
                    wrapMode: Text.Wrap
                }
            }
        }
        CustomPrimaryButton {
            objectName: "settingsAccount.delete"
            Layout.fillWidth: true
            text: root.buttonText
            loading: root.loading
            pressAction: root.pressAction
        }
        Text {
            Layout.fillWidth: true
            text: root.helper
            textFormat: Text.PlainText
            font: Theme.smallLight
            color: Theme.grey
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
