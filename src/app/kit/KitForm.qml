// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A form: the CustomTextFields inside register under their names; validate()
// checks them all at once and values() reads them by name afterwards. A
// field that is no text field (a check box) registers the same way and
// gives its `value` instead of a text. Return or Enter in a field presses
// `submitButton` (a kit button: only when it can be pressed, so a press
// while the request runs starts nothing).
Item {
    id: root
    readonly property bool isKitForm: true
    property var _fields: []
    property var submitButton: null
    default property alias content: holder.data

    function submit() {
        const button = submitButton
        if (button && button.interactive && typeof button.pressAction === "function")
            button.pressAction()
    }
    Keys.onReturnPressed: (event) => { event.accepted = !!submitButton; submit() }
    Keys.onEnterPressed: (event) => { event.accepted = !!submitButton; submit() }

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item { id: holder; anchors.fill: parent }

    function register(field) {
        if (_fields.indexOf(field) < 0)
            _fields.push(field)
    }
    function unregister(field) {
        const i = _fields.indexOf(field)
        if (i >= 0)
            _fields.splice(i, 1)
    }
    function field(name) {
        for (const f of _fields)
            if (f.name === name)
                return f
        return null
    }
    // Validates every field (each shows its own error); true when all pass.
    function validate() {
        let ok = true
        for (const f of _fields)
            ok = f.validate() && ok
        return ok
    }
    function values() {
        const out = {}
        for (const f of _fields)
            out[f.name] = f.value !== undefined ? f.value : f.text
        return out
    }
}
