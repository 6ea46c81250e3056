// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The body of a page that loads one stored record: a centred spinner until
// it is loaded (or while it loads again), the retry panel with the failure's
// text after a failed load, and the content once the record is there.
Item {
    id: root
    // The loader's state (ScreenState: status and errorText).
    property var loadState: null
    property var retryAction: null
    default property alias content: body.data

    readonly property int status: loadState ? loadState.status : ScreenStatus.Initial

    KitSpinner {
        objectName: "recordProgress"
        anchors.centerIn: parent
        visible: root.status === ScreenStatus.Initial || root.status === ScreenStatus.Loading
        width: 36; height: 36; strokeWidth: 4
    }
    RetryError {
        objectName: "recordError"
        anchors.centerIn: parent
        width: parent.width
        visible: root.status === ScreenStatus.Failure
        text: root.loadState ? root.loadState.errorText : ""
        retryAction: function () { if (typeof root.retryAction === "function") root.retryAction() }
    }
    Item {
        id: body
        anchors.fill: parent
        visible: root.status === ScreenStatus.Success
    }
}
