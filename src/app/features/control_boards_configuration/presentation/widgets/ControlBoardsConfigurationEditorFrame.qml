// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The frame every board configuration editor shares, around its machine (a
// BoardEditor): the back control runs the editor's leave step (refused while
// it works; "unsaved changes" first where the editor asks), the page is
// marked busy while its board operation runs (back refused, links wait), a
// value the working copy refuses shows its failure, and the action button at
// the bottom ("write to the device" unless the page names another) works only
// while the editor says there is something to do.
BaseSecondaryScreen {
    id: frame
    property var editor: null
    // The page's machine is its editor.
    readonly property QtObject machine: editor
    readonly property var editorState: editor ? editor.editorState : null
    readonly property bool busy: editorState !== null && editorState.busy
    property bool showAction: true
    property string actionText: Tr.tr("miscellaneous.buttons.write_on_device")
    property var action: function () { frame.editor.write() }
    property color actionBackground: Theme.primary
    property color actionForeground: Theme.colorOnPrimary
    default property alias editorContent: area.data

    backAction: function () {
        if (frame.editor)
            frame.editor.requestLeave()
    }

    ScreenBusy { active: frame.busy }

    function pressAction() {
        if (frame.showAction && actionButton.interactive)
            actionButton.pressAction()
    }

    Connections {
        target: frame.editor
        function onFailed() { CustomToast.showFailureOf(frame.editorState) }
    }

    Item {
        id: area
        // Return or Enter in a field presses the action button (when it can be pressed).
        Keys.onReturnPressed: frame.pressAction()
        Keys.onEnterPressed: frame.pressAction()
        anchors {
            left: parent.left; right: parent.right; top: parent.top
            bottom: frame.showAction ? actionButton.top : parent.bottom
            bottomMargin: frame.showAction ? 16 : 0
        }
    }
    CustomElevatedButton {
        id: actionButton
        objectName: frame.objectName + ".write"
        visible: frame.showAction
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        text: frame.actionText
        loading: frame.busy
        backgroundColor: frame.actionBackground
        foregroundColor: frame.actionForeground
        pressAction: frame.editorState !== null && frame.editorState.canWrite ? frame.action : null
    }
}
