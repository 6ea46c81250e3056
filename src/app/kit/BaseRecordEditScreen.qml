// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Frame of the edit page of one stored record: loads it by `recordId` when
// the page shows, shows the spinner, the retry panel or the form (the
// page's KitForm, given as `form` and placed as this frame's child, in a
// scrolling area), and the save button in the app bar. Save checks the form
// and hands its values to the edit machine; after a save the page says so
// and pops with {"refresh": true}; a failure shows a toast and keeps the
// form as typed. (The form and its fields are declared by the page, in one
// file: a field unregisters from its form when the page goes.)
BaseSecondaryScreen {
    id: root
    // The page machine's editor (a RecordEditBloc: the form's rules, its save
    // and the record's `loader`).
    property RecordEditBloc editor: null
    property int recordId: 0
    // The success toast's message (translated).
    property string savedMessage: ""
    property KitForm form: null
    default property alias content: formHolder.data

    trailing: Component {
        CustomActionButton {
            objectName: root.objectName + ".save"
            text: Tr.tr("miscellaneous.buttons.save")
            color: Theme.primary
            loading: root.editor.state.loading
            pressAction: root.editor.canSave ? function () {
                if (root.form.validate())
                    root.editor.save(root.form.values())
            } : null
        }
    }

    function pressSave() {
        const button = root.appBar.trailingItem
        if (button && button.interactive)
            button.pressAction()
    }

    Timer { interval: 0; running: true; onTriggered: root.editor.loader.load(root.recordId) }

    Connections {
        target: root.editor
        function onFailed() { CustomToast.showFailureOf(root.editor.state) }
        function onStateChanged() {
            // The editor then goes back with its result.
            if (root.editor.state.status === ScreenStatus.Success)
                CustomToast.showSuccess(root.savedMessage)
        }
    }

    RecordLoadView {
        anchors.fill: parent
        loadState: root.editor ? root.editor.loader.state : null
        retryAction: function () { root.editor.loader.retry() }

        Flickable {
            anchors.fill: parent
            contentHeight: root.form ? root.form.implicitHeight : 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Item {
                id: formHolder
                // Return or Enter in a field saves, as the save button does.
                Keys.onReturnPressed: root.pressSave()
                Keys.onEnterPressed: root.pressSave()
                width: parent.width
                height: childrenRect.height
            }
        }
    }
}
