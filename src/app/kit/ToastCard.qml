// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One toast: kind colour, white icon, title over message. Swipe up to dismiss;
// the timer pauses while the pointer rests on it. A toast that stays until it
// is dismissed has a close button instead, and its message can be selected
// and copied (a path, a count).
Item {
    id: root
    property string toastId
    property int kind: CustomToast.Info
    property string title
    property string message
    property bool untilDismissed: false

    readonly property color background: kind === CustomToast.Error ? "#F03738"
                                      : kind === CustomToast.Success ? "#3CC13B"
                                      : kind === CustomToast.Warning ? "#F3BB1C" : "#33B5E5"
    readonly property string icon: kind === CustomToast.Error ? "error"
                                 : kind === CustomToast.Success ? "check_circle"
                                 : kind === CustomToast.Warning ? "warning" : "info"

    implicitHeight: card.height + 16
    height: implicitHeight

    Rectangle {
        id: card
        x: 16
        y: 8 + drag.translation.y * (drag.translation.y < 0 ? 1 : 0)
        width: root.width - 32
        height: row.implicitHeight + 32
        radius: 16
        color: root.background
        opacity: 1 + Math.min(0, drag.translation.y) / 80

        Row {
            id: row
            x: 16; y: 16
            width: parent.width - 32
            spacing: 16
            KitIcon { name: root.icon; width: 24; height: 24; color: "white" }
            Column {
                width: row.width - 40
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    objectName: "toastTitle"
                    width: parent.width
                    // The close button stands at the end of the title's line.
                    rightPadding: closeButton.visible ? closeButton.width : 0
                    text: root.title
                    font: Theme.font(16, Font.DemiBold)
                    color: "white"
                    wrapMode: Text.Wrap
                }
                TextEdit {
                    objectName: "toastMessage"
                    width: parent.width
                    text: root.message
                    textFormat: TextEdit.PlainText
                    font: Theme.font(16, Font.Normal)
                    color: "white"
                    wrapMode: TextEdit.Wrap
                    visible: text !== ""
                    readOnly: true
                    // A message to keep can be selected and copied (Ctrl+C);
                    // a passing one is only read.
                    selectByMouse: root.untilDismissed
                    activeFocusOnPress: root.untilDismissed
                    selectionColor: "white"
                    selectedTextColor: root.background
                }
            }
        }
        Item {
            id: closeButton
            objectName: "toastClose"
            visible: root.untilDismissed
            anchors { top: parent.top; right: parent.right; topMargin: 8; rightMargin: 8 }
            width: 32; height: 32
            KitIcon { anchors.centerIn: parent; name: "close"; width: 24; height: 24; color: "white" }
            KitTapArea {
                anchors.fill: parent
                radius: 16
                onTapped: CustomToast.dismiss(root.toastId)
            }
        }
        DragHandler {
            id: drag
            // A toast to keep is closed with its button: a drag over it
            // selects its text instead.
            enabled: !root.untilDismissed
            target: null
            xAxis.enabled: false
            onActiveChanged: if (!active && translation.y < -24) CustomToast.dismiss(root.toastId)
        }
        HoverHandler {
            onHoveredChanged: hovered ? CustomToast.pause(root.toastId) : CustomToast.resume(root.toastId)
        }
    }
}
