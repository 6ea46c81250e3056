// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Six cells that show a typed code as "•". The text is held by a hidden
// input; `completed(code)` fires whenever the content changes and then
// holds six characters, after which the field gives up the focus.
Item {
    id: root
    property int length: 6
    property bool error: false
    readonly property string text: input.text
    signal completed(string code)

    implicitWidth: length * 54 + (length - 1) * 8
    implicitHeight: 60

    function clear() { input.text = "" }
    function takeFocus() { input.forceActiveFocus() }
    // A key pressed while the field itself has no focus (after a wrong
    // code): Backspace takes the last character back, a character is
    // typed into the next cell; either gives the field the focus again.
    function typeKey(event) {
        if (event.key === Qt.Key_Backspace) {
            input.forceActiveFocus()
            input.remove(input.text.length - 1, input.text.length)
            event.accepted = true
        } else if (event.text.length === 1 && event.text >= " "
                   && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
            input.forceActiveFocus()
            if (input.text.length < root.length)
                input.insert(input.text.length, event.text)
            event.accepted = true
        }
    }

    TextInput {
        id: input
        objectName: "pinInput"
        width: 1; height: 1
        opacity: 0
        maximumLength: root.length
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhPreferLatin
        // Typing and Backspace always work at the end, across the cells.
        onCursorPositionChanged: if (cursorPosition !== text.length) cursorPosition = text.length
        onTextChanged: {
            if (text.length === root.length) {
                focus = false
                root.completed(text)
            }
        }
    }

    Row {
        spacing: 8
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: root.length
            Item {
                id: cell
                required property int index
                readonly property bool filled: index < input.text.length
                readonly property bool focusedCell: input.activeFocus && index === Math.min(input.text.length, root.length - 1)
                width: 54
                height: 60
                Rectangle {
                    anchors.centerIn: parent
                    width: 54
                    height: cell.focusedCell ? 60 : 56
                    radius: 16
                    color: "#FCFCFD"
                    border.width: 1
                    border.color: root.error ? "#F79B9B" : cell.focusedCell ? "#91979D" : "#E0E4E8"
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: cell.filled ? "•" : ""
                    font: Theme.titleHeavy
                    color: Theme.colorOnSurface
                    scale: cell.filled ? 1 : 0
                    Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.InQuad } }
                }
                Rectangle {
                    visible: cell.focusedCell && !cell.filled
                    width: 22; height: 2
                    color: "#91979D"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 9 + (60 - (cell.focusedCell ? 60 : 56)) / 2
                }
            }
        }
    }
    MouseArea { anchors.fill: parent; onClicked: input.forceActiveFocus() }
}
