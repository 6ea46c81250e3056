// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import OrvApp

// A form text field registered under `name` in the enclosing KitForm. It
// validates when it loses the focus and when the form validates; the
// validator returns the error text, or ""/null/undefined when the text passes.
// Focus, error and disabled each have their own marks: the focus a blue
// border (a blue ring round the red one when the text is wrong), an error a
// red border with an error sign at the end and the text under the field, a
// disabled field a grey fill and grey text.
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
    readonly property bool hasError: errorText !== ""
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
        color: enabled ? Theme.colorOnSurface : Theme.grey
        enabled: root.enabled
        readOnly: root.readOnly
        echoMode: root.obscure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: root.inputMethodHints | (root.obscure ? (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText) : 0)
        placeholderText: root.label
        placeholderTextColor: Theme.inputLabel
        leftPadding: 16
        rightPadding: (suffixLoader.item ? suffixLoader.width + 12 : 0) + (root.hasError ? errorSign.width + 12 : 0) + 16
        topPadding: 16
        bottomPadding: 16
        property string _previous: text
        background: Rectangle {
            objectName: "fieldFrame"
            radius: Theme.inputRadius
            color: field.enabled ? Theme.inputFill : Theme.disabledFill
            border.width: root.hasError || field.activeFocus ? 2 : 1
            border.color: root.hasError ? Theme.error
                         : field.activeFocus ? Theme.inputFocusedBorder : Theme.inputBorder
            // The focus on a field whose text is wrong: a ring round the red border.
            Rectangle {
                objectName: "fieldFocusRing"
                anchors.fill: parent
                anchors.margins: -3
                radius: parent.radius + 3
                color: "transparent"
                border.width: 2
                border.color: Theme.inputFocusedBorder
                visible: root.hasError && field.activeFocus
            }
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
            anchors.right: errorSign.visible ? errorSign.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.suffix
        }
        KitIcon {
            id: errorSign
            objectName: "fieldErrorSign"
            visible: root.hasError
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 20; height: 20
            name: "error"
            color: Theme.error
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "fieldError"
        width: root.width
        leftPadding: 16
        visible: root.hasError
        text: root.errorText
        font: Theme.captionLight
        color: Theme.error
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
