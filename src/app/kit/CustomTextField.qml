// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import OrvApp

// A form text field registered under `name` in the enclosing KitForm. It
// validates when it loses the focus and when the form validates; the
// validator returns the error text, or ""/null/undefined when the text passes.
Column {
    id: root
    required property string name
    property alias text: field.text
    property string initialValue: ""
    property string label: ""
    property bool obscure: false
    property var validator: null
    property var changeAction: null
    property bool autofocus: false
    property bool readOnly: false
    property int inputMethodHints: Qt.ImhNone
    property Component suffix: null
    property var textFont: Theme.subheaderLight
    property var inputFilter: null // function(previous, next) -> accepted text
    property string errorText: ""
    readonly property alias input: field
    property Item _form: null

    spacing: 4

    function validate() {
        const result = typeof validator === "function" ? validator(field.text) : ""
        errorText = result ? String(result) : ""
        return errorText === ""
    }

    TextField {
        id: field
        objectName: "textInput"
        width: root.width
        text: root.initialValue
        font: root.textFont
        color: Theme.colorOnSurface
        enabled: root.enabled
        readOnly: root.readOnly
        echoMode: root.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: root.inputMethodHints | (root.obscure ? (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText) : 0)
        placeholderText: root.label
        placeholderTextColor: Theme.inputLabel
        leftPadding: 16
        rightPadding: suffixLoader.item ? suffixLoader.width + 24 : 16
        topPadding: 16
        bottomPadding: 16
        property string _previous: text
        background: Rectangle {
            radius: Theme.inputRadius
            color: Theme.inputFill
            border.width: field.activeFocus ? 2 : 1
            border.color: root.errorText !== "" ? Theme.error
                         : field.activeFocus ? Theme.inputFocusedBorder : Theme.inputBorder
        }
        onTextEdited: {
            if (typeof root.inputFilter === "function") {
                const accepted = root.inputFilter(_previous, text)
                if (accepted !== text) {
                    text = accepted
                }
            }
            _previous = text
            if (typeof root.changeAction === "function")
                root.changeAction(text)
        }
        onActiveFocusChanged: if (!activeFocus) root.validate()
        Loader {
            id: suffixLoader
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.suffix
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "fieldError"
        width: root.width
        leftPadding: 16
        visible: root.errorText !== ""
        text: root.errorText
        font: Theme.captionLight
        color: "#F03738"
        wrapMode: Text.Wrap
    }

    Component.onCompleted: {
        for (let p = parent; p; p = p.parent) {
            if (p.isKitForm === true) {
                _form = p
                p.register(root)
                break
            }
        }
        // Once the page is in place: the page stack gives the focus to a page
        // it shows, which would take it away again (and validate the field).
        if (autofocus)
            Qt.callLater(field.forceActiveFocus)
    }
    Component.onDestruction: if (_form) _form.unregister(root)
}
