// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Frame of the long device operations: app bar, then heading and progress
// view centred together with 64 between them, all in the centred column
// (its back control at the column's left edge). The progress view defaults
// to the ring; a screen may put its own as the content.
Rectangle {
    id: root
    property bool showBack: true
    property var backAction: null
    property bool backEnabled: true
    property string backLabel: ""
    property string headingTitle: ""
    property string headingSubtitle: ""
    property var breadcrumb: []
    property int headingAlignment: Text.AlignHCenter
    property bool indeterminate: true
    property real value: 0
    property var percentage: undefined
    default property alias progressView: custom.data

    color: Theme.surface

    // What the back control does, when it is shown (Escape, Alt+Left).
    function goBack() {
        if (appBar.backShown)
            appBar.goBack()
    }

    readonly property real columnWidth: Math.max(0, Math.min(width - 32, Theme.readableWidth))

    BaseSecondaryAppBar {
        id: appBar
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 16 }
        width: root.columnWidth
        showBack: root.showBack
        backAction: root.backAction
        backEnabled: root.backEnabled
        backLabel: root.backLabel
    }
    Item {
        anchors { horizontalCenter: parent.horizontalCenter; top: appBar.bottom; bottom: parent.bottom; margins: 16 }
        width: root.columnWidth
        Column {
            anchors.centerIn: parent
            width: parent.width
            spacing: 64
            BaseHeading {
                width: parent.width
                title: root.headingTitle
                subtitle: root.headingSubtitle
                breadcrumb: root.breadcrumb
                alignment: root.headingAlignment
            }
            Item {
                width: parent.width
                height: custom.children.length > 0 ? custom.childrenRect.height : ring.height
                Item { id: custom; width: parent.width; height: childrenRect.height }
                CustomCircularProgressIndicator {
                    id: ring
                    visible: custom.children.length === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    indeterminate: root.indeterminate
                    value: root.value
                    percentage: root.percentage
                }
            }
        }
    }
}
