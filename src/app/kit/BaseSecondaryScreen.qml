// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Frame of every screen reached from another one: app bar with the back
// control, optional heading (16 above the body), the body, an optional
// floating action button; margin 16 all round. In a wide window the app
// bar, the heading and the body keep to a centred column `contentMaxWidth`
// wide at most: the back control stands at the column's left edge and the
// trailing action (Save, Next, Write) at its right edge, beside the form it
// acts on.
Rectangle {
    id: root
    property bool showBack: true
    property var backAction: null
    property string backLabel: ""
    property Component trailing: null
    property string headingTitle: ""
    property string headingSubtitle: ""
    property var breadcrumb: []
    property int headingAlignment: Text.AlignLeft
    property Component fab: null
    // Texts and back control in white, for screens on the brand red (the menu).
    property bool onBrandColor: false
    property bool resizeForKeyboard: true // on desktop the window never shrinks for a keyboard
    property real contentMaxWidth: Theme.readableWidth
    readonly property real columnWidth: Math.max(0, Math.min(width - 32, contentMaxWidth))
    readonly property alias appBar: appBar
    default property alias content: body.data

    // What the back control does, when it is shown (Escape, Alt+Left).
    function goBack() {
        if (appBar.backShown)
            appBar.goBack()
    }

    color: Theme.surface

    BaseSecondaryAppBar {
        id: appBar
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 16 }
        width: root.columnWidth
        showBack: root.showBack
        backAction: root.backAction
        backLabel: root.backLabel
        trailing: root.trailing
        foregroundColor: root.onBrandColor ? Theme.colorOnPrimary : Theme.colorOnSurface
    }
    BaseHeading {
        id: heading
        visible: root.headingTitle !== ""
        anchors { horizontalCenter: parent.horizontalCenter; top: appBar.bottom }
        width: root.columnWidth
        title: root.headingTitle
        subtitle: root.headingSubtitle
        breadcrumb: root.breadcrumb
        alignment: root.headingAlignment
        titleColor: root.onBrandColor ? Theme.colorOnPrimary : Theme.colorOnSurface
        subtitleColor: root.onBrandColor ? Qt.rgba(1, 1, 1, 0.8) : Theme.grey
    }
    Item {
        id: body
        objectName: "secondaryBody"
        anchors {
            horizontalCenter: parent.horizontalCenter; bottom: parent.bottom
            top: heading.visible ? heading.bottom : appBar.bottom
            topMargin: heading.visible ? 16 : 0
            bottomMargin: 16
        }
        width: root.columnWidth
    }
    Loader {
        anchors { right: body.right; bottom: parent.bottom; bottomMargin: 16 }
        sourceComponent: root.fab
    }
}
