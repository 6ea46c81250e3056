// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import OrvApp

// The modal yes/no question shown for ConfirmDialog::show. The request holds
// the translated texts and takes the answer: true, false, or null when the
// dialog is dismissed.
Popup {
    id: root
    objectName: "confirmDialog"
    property ConfirmRequest request
    property var _result: null

    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 48 : 320, 400)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    Overlay.modal: Rectangle { color: "#80000000" }

    background: Rectangle { radius: 28; color: Theme.surface }

    contentItem: Column {
        spacing: 16
        Text {
            textFormat: Text.PlainText
            objectName: "dialogTitle"
            width: root.availableWidth
            text: root.request ? root.request.title : ""
            font: Theme.titleHeavy
            color: Theme.colorOnSurface
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            objectName: "dialogContent"
            width: root.availableWidth
            text: root.request ? root.request.content : ""
            font: Theme.subheaderLight
            color: Theme.grey
            wrapMode: Text.Wrap
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            CustomActionButton {
                objectName: "cancelButton"
                visible: root.request && !root.request.hideCancelButton
                text: root.request ? root.request.cancelText : ""
                color: Theme.primary
                pressAction: function () { root._result = false; root.close() }
            }
            CustomActionButton {
                objectName: "confirmButton"
                text: root.request ? root.request.confirmText : ""
                color: Theme.primary
                pressAction: function () { root._result = true; root.close() }
            }
        }
    }

    onClosed: {
        if (request)
            request.answer(_result)
        destroy()
    }
}
