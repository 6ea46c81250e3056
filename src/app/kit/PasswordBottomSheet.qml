// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import OrvApp

// The PIN sheet shown for PasswordBottomSheet::show: a modal sheet rising from
// the bottom with a drag bar; dragging it down, tapping the backdrop or Escape
// closes it. The request verifies each six-character entry; the expected code
// never reaches this side. A refused entry keeps the error shown, empties the
// boxes and takes the keyboard again.
Popup {
    id: root
    objectName: "passwordBottomSheet"
    property PinSheetRequest request
    property bool showError: false

    parent: Overlay.overlay
    x: 0
    y: (parent ? parent.height : 0) - height + Math.max(0, dragDown.translation.y)
    width: parent ? parent.width : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    Overlay.modal: Rectangle { color: "#DE000000" } // black at 87 %

    background: RoundedBox {
        fillColor: Theme.surface
        topLeftRadius: 16
        topRightRadius: 16
    }

    height: sheetContent.implicitHeight
    contentItem: Column {
        id: sheetContent
        spacing: 0
        // Keys while the cells have given up the focus (a wrong code).
        Keys.onPressed: (event) => pin.typeKey(event)
        Item {
            width: parent.width
            height: 24
            Rectangle { anchors.centerIn: parent; width: 32; height: 4; radius: 2; color: Theme.lightGrey }
            DragHandler {
                id: dragDown
                target: null
                xAxis.enabled: false
                onActiveChanged: if (!active && translation.y > 60) root.close()
            }
        }
        Column {
            id: body
            // The readable column of a wide window; the sheet spans it.
            width: Math.min(parent.width - 32, Theme.readableWidth)
            x: (parent.width - width) / 2
            topPadding: 8
            bottomPadding: 16
            spacing: 0
            Text {
                textFormat: Text.PlainText
                objectName: "sheetTitle"
                width: parent.width
                text: root.request ? root.request.title : ""
                font: Theme.font(24, Font.Bold)
                color: Theme.colorOnSurface
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "sheetSubtitle"
                width: parent.width
                text: root.request ? root.request.subtitle : ""
                font: Theme.font(16, Font.Normal)
                color: Theme.grey
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 16 }
            PinCodeField {
                id: pin
                objectName: "pinField"
                anchors.horizontalCenter: parent.horizontalCenter
                length: root.request ? root.request.codeLength : 6
                error: root.showError
                onCompleted: code => {
                    if (root.request && root.request.verify(code)) {
                        root.showError = false
                        root.close()
                    } else {
                        // A refused entry is cleared and typing starts again at
                        // the first box, without a click.
                        root.showError = true
                        pin.clear()
                        pin.takeFocus()
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "sheetError"
                width: parent.width
                visible: root.showError
                topPadding: 16
                text: root.request ? root.request.errorText : ""
                font: Theme.font(16, Font.Normal)
                color: "#F03738"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }

    onOpened: pin.takeFocus()
    onClosed: {
        if (request)
            request.finish()
        destroy()
    }
}
