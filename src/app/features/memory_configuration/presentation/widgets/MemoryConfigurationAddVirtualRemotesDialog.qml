// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import OrvApp

// Asks how many virtual remotes to create: one number field "count" preset
// to `maximum`, checked by the setup page's rules (at least 1, at most
// `maximum`). Cancel closes with nothing; insert hands the text to
// `submitCount`, which says whether the dialog closes.
Popup {
    id: root
    objectName: "addVirtualRemotesDialog"
    property int maximum: 0
    property var countError: null // function(text) -> error text or ""
    property var submitCount: null // function(text) -> the count was taken

    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 48 : 320, 400)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    Overlay.modal: Rectangle { color: "#80000000" }
    background: Rectangle { radius: 28; color: Theme.surface }

    function insert() {
        if (form.validate() && typeof root.submitCount === "function" && root.submitCount(countField.text))
            root.close()
    }

    contentItem: KitForm {
        id: form
        implicitHeight: column.implicitHeight
        Column {
            id: column
            width: root.availableWidth
            spacing: 16
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: Tr.tr("features.memory_configuration.presentation.widgets.add_virtual_remotes_dialog.title")
                font: Theme.titleHeavy
                color: Theme.colorOnSurface
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: Tr.tr("features.memory_configuration.presentation.widgets.add_virtual_remotes_dialog.subtitle")
                font: Theme.subheaderLight
                color: Theme.grey
                wrapMode: Text.Wrap
            }
            CustomTextField {
                id: countField
                objectName: "addVirtualRemotesDialog.count"
                width: parent.width
                name: "count"
                initialValue: String(root.maximum)
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                validator: text => typeof root.countError === "function" ? root.countError(text) : ""
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                CustomActionButton {
                    objectName: "addVirtualRemotesDialog.cancel"
                    text: Tr.tr("miscellaneous.buttons.cancel")
                    color: Theme.primary
                    pressAction: function () { root.close() }
                }
                CustomActionButton {
                    objectName: "addVirtualRemotesDialog.insert"
                    text: Tr.tr("miscellaneous.buttons.insert")
                    color: Theme.primary
                    pressAction: function () { root.insert() }
                }
            }
        }
    }

    onClosed: destroy()
}
