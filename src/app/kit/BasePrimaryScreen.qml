// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Frame of the top-level screens: the red app bar and a body with the given
// insets filling the rest; in a wide window the body keeps to a centred
// column `contentMaxWidth` wide at most; the app bar's red spans the window,
// its back arrow, title and menu button keep to the column.
Rectangle {
    id: root
    property string title
    property bool automaticallyImplyLeading: true
    property real bodyPadding: 0
    property real contentMaxWidth: Theme.readableWidth
    default property alias content: body.data

    // What the app bar's back arrow does, when it is shown (Escape, Alt+Left).
    function goBack() {
        if (appBar.backShown)
            KitNavigation.pop()
    }

    color: Theme.surface

    BasePrimaryAppBar {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: root.title
        automaticallyImplyLeading: root.automaticallyImplyLeading
        columnLeft: body.x
        columnWidth: body.width
    }
    Item {
        id: body
        objectName: "primaryBody"
        anchors {
            horizontalCenter: parent.horizontalCenter; top: appBar.bottom; bottom: parent.bottom
            topMargin: root.bodyPadding; bottomMargin: root.bodyPadding
        }
        width: Math.max(0, Math.min(root.width - 2 * root.bodyPadding, root.contentMaxWidth))
    }
}
