// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// A saved memory in the list: red memory icon in a pale-red bubble, title
// (two lines at most) and subtitle (one line); with an address, a divider
// and the address beside a blue pin below them; a red chevron at the end.
// Tappable as a whole.
Item {
    id: root
    property string title
    property string subtitle
    property string address // empty: no location row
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
            width: 40; height: 40; radius: 20
            color: Theme.paleRed
            KitIcon { anchors.centerIn: parent; name: "memory"; color: Theme.primary; width: 24; height: 24 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "memoryCardTitle"
                Layout.fillWidth: true
                text: root.title
                font: Theme.subheaderHeavy
                color: Theme.colorOnSurface
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: root.subtitle
                font: Theme.bodyLight
                color: Theme.colorOnSurface
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Rectangle { visible: root.address !== ""; Layout.fillWidth: true; height: 1; color: Theme.divider }
            RowLayout {
                objectName: "memoryCardLocation"
                visible: root.address !== ""
                Layout.fillWidth: true
                spacing: 4
                KitIcon { name: "location_pin"; color: Theme.blue; Layout.preferredWidth: 20; Layout.preferredHeight: 20 }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: root.address
                    font: Theme.bodyLight
                    color: Theme.colorOnSurface
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
        KitIcon {
            name: "chevron_right"
            color: Theme.primary
            Layout.preferredWidth: 24; Layout.preferredHeight: 24
        }
    }
    KitTapArea {
        id: tap
        anchors.fill: parent
        enabled: typeof root.tapAction === "function"
        onTapped: root.tapAction()
        radius: 16
    }
}
