// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Says why boards the scan met are not listed (their models are not on this
// computer yet) and leads to the synchronisation that brings the models.
Rectangle {
    id: root
    property string screenName: ""
    property int count: 0
    property var synchroniseAction: null

    objectName: root.screenName + ".unknownModels"
    radius: 12
    color: Theme.alertBackground
    border.color: Theme.warning
    implicitHeight: column.implicitHeight + 24

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
        spacing: 8
        Text {
            objectName: root.screenName + ".unknownModels.text"
            Layout.fillWidth: true
            text: Tr.tr("features.control_boards_discovery.presentation.widgets.unknown_models_notice.text", { count: root.count })
            font: Theme.font(14, Font.Normal)
            color: Theme.colorOnSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        CustomSmallButton {
            objectName: root.screenName + ".unknownModels.synchronise"
            Layout.alignment: Qt.AlignHCenter
            text: Tr.tr("features.control_boards_discovery.presentation.widgets.unknown_models_notice.button")
            pressAction: root.synchroniseAction
        }
    }
}
