import QtQuick
import OrvApp

// A form: the CustomTextFields inside register under their names; validate()
// checks them all at once and values() reads them by name afterwards. A
// field that is no text field (a check box) registers the same way and
// gives its `value` instead of a text.
Item {
    id: root
    readonly property bool isKitForm: true
    property var _fields: []
    default property alias content: holder.data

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
