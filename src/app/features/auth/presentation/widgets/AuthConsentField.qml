// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import OrvApp

// The consent check box of the registration form: a form field named `name`
// holding a boolean (false at first) that validates like the text fields,
// when it loses the focus and when the form validates.
Column {
    id: root
    required property string name
    property string label
    property var validator: null
    property string errorText: ""
    readonly property bool value: box.checked
    property Item _form: null

    spacing: 4

    function validate() {
        const result = typeof validator === "function" ? validator(box.checked) : ""
        errorText = result ? String(result) : ""
        return errorText === ""
    }

    Row {
        width: root.width
        spacing: 4
        CheckBox {
            id: box
            objectName: root.objectName !== "" ? root.objectName + ".box" : ""
            padding: 0
            anchors.verticalCenter: parent.verticalCenter
            onActiveFocusChanged: if (!activeFocus) root.validate()
            onToggled: if (root.errorText !== "") root.validate()
            indicator: Rectangle {
                implicitWidth: 20
                implicitHeight: 20
                radius: 4
                border.width: 2
                border.color: box.visualFocus ? Theme.focusRing : box.checked ? Theme.primary : (root.errorText !== "" ? Theme.error : Theme.grey)
                color: box.checked ? Theme.primary : "transparent"
                KitIcon {
                    anchors.centerIn: parent
                    width: 14; height: 14
                    visible: box.checked
                    name: "check"
                    color: "white"
                }
            }
        }
        Text {
            width: root.width - box.width - 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            font: Theme.captionLight
            color: Theme.grey
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            MouseArea { anchors.fill: parent; onClicked: box.toggle() }
        }
    }
    Text {
        objectName: "fieldError"
        width: root.width
        visible: root.errorText !== ""
        text: root.errorText
        font: Theme.captionLight
        color: Theme.error
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Component.onCompleted: {
        for (let p = parent; p; p = p.parent) {
            if (p.isKitForm === true) {
                _form = p
                p.register(root)
                break
            }
        }
    }
    Component.onDestruction: if (_form) _form.unregister(root)
}
