// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// One way to reach a board on the home screen: a white card with a light
// shadow, a red icon in a pink bubble, the title and a grey subtitle. The
// whole card reacts to a tap.
Item {
    id: root
    // One of the two ways on from home: toasts keep clear of it.
    readonly property bool keepClearOfToasts: true
    property string title
    property string subtitle
    property string icon
    property var tapAction: null

    implicitWidth: 320
    implicitHeight: layout.implicitHeight + 32

    KitShadow { anchors.fill: parent; radius: 16; elevation: Theme.elevation1 }
    Rectangle { anchors.fill: parent; radius: 16; color: tap.pressed ? Theme.lightGrey : "white" }
    RowLayout {
        id: layout
        anchors { fill: parent; margins: 16 }
        spacing: 16
        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 66
            Layout.preferredHeight: 66
            radius: 33
            color: Theme.paleRed
            KitIcon {
                anchors.centerIn: parent
                width: 42; height: 42
                name: root.icon
                color: Theme.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: root.title
                font: Theme.font(24, Font.Bold)
                color: Theme.colorOnSurface
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: root.subtitle
                font: Theme.subheaderLight
                color: Theme.grey
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
    KitTapArea {
        id: tap
        objectName: "tapArea"
        anchors.fill: parent
        onTapped: if (typeof root.tapAction === "function") root.tapAction()
        radius: 16
    }
}
