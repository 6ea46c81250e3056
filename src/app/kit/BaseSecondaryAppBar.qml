// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// App bar of every screen reached from another: the back control at the
// start (only when asked for and the router can go back), a trailing element
// at the end. Height 56.
Item {
    id: root
    // Toasts never cover the app bar (Back, the trailing action).
    readonly property bool keepClearOfToasts: true
    property bool showBack: true
    property var backAction: null       // default: pop one page
    // False: the back control is shown greyed and does nothing (the page
    // cannot be left now, for instance while a transfer runs).
    property bool backEnabled: true
    property string backLabel: ""       // default: "miscellaneous.buttons.back"
    property Component trailing: null
    property color foregroundColor: Theme.colorOnSurface
    readonly property bool backShown: showBack && KitNavigation.canPop
    // The trailing element once made (a page's save button).
    readonly property alias trailingItem: trailingLoader.item

    // Runs what a tap on the back control runs.
    function goBack() {
        if (!root.backEnabled)
            return
        if (typeof root.backAction === "function")
            root.backAction()
        else
            KitNavigation.pop()
    }

    implicitHeight: 56
    implicitWidth: 320

    Loader {
        objectName: "backControl"
        active: root.backShown
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        // A long label gives way to the trailing element instead of lying under it.
        width: item ? Math.min(item.implicitWidth, root.width - (trailingLoader.item ? trailingLoader.width + 8 : 0)) : 0
        sourceComponent: CustomBackButton {
            enabled: root.backEnabled
            label: root.backLabel !== "" ? root.backLabel : Tr.tr("miscellaneous.buttons.back")
            color: root.foregroundColor
            tapAction: root.goBack
        }
    }
    Loader {
        id: trailingLoader
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: root.trailing
    }
}
