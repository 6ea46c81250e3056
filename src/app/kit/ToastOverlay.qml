// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The top-centre group where every toast of the application shows, above the
// pages (which the window moves below it); toasts shown together stack in
// order of arrival. Only a toast's card takes the pointer.
Item {
    id: root
    readonly property int maxToastWidth: 560
    // The height of the toasts on screen (0 when none shows).
    readonly property real groupHeight: group.height

    Column {
        id: group
        objectName: "toastColumn"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root.maxToastWidth)
        Repeater {
            model: CustomToast
            ToastCard {
                required property var model
                width: parent ? parent.width : 0
                toastId: model.toastId
                kind: model.kind
                title: model.title
                message: model.message
            }
        }
        move: Transition { NumberAnimation { properties: "y"; duration: 150 } }
    }
}
