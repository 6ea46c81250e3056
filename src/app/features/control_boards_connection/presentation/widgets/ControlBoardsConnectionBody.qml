// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The connection screen while it works: the looping animation and the texts
// naming the device.
ColumnLayout {
    id: root
    property string deviceName
    spacing: 0

    LottieView {
        objectName: "controlBoardsConnection.animation"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 200
        Layout.preferredHeight: 200
        source: "qrc:/qt/qml/OrvApp/assets/gifs/loading.json"
    }
    Text {
        textFormat: Text.PlainText
        objectName: "controlBoardsConnection.title"
        Layout.fillWidth: true
        Layout.topMargin: 16
        text: Tr.tr("features.control_boards_connection.presentation.widgets.connection_body.title")
        font: Theme.font(24, Font.Bold)
        color: Theme.colorOnSurface
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        textFormat: Text.PlainText
        objectName: "controlBoardsConnection.subtitle"
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: Tr.tr("features.control_boards_connection.presentation.widgets.connection_body.subtitle", { name: root.deviceName })
        font: Theme.font(16, Font.Normal)
        color: Theme.grey
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
