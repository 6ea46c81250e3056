// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The frame of the download and upload pages: the heading over the progress
// ring while the transfer runs (back shown disabled), the retry panel after a
// failure.
Item {
    id: root
    property FirmwareTransferCubit machine: null
    property string headingTitle: ""
    property string headingSubtitle: ""
    property string objectPrefix: "firmware"
    readonly property bool failed: machine && machine.state.status === ScreenStatus.Failure

    function leave() {
        if (root.machine && !root.machine.state.holding)
            KitNavigation.pop()
    }

    BaseLoadingScreen {
        objectName: root.objectPrefix + ".progress"
        anchors.fill: parent
        visible: !root.failed
        headingTitle: root.headingTitle
        headingSubtitle: root.headingSubtitle
        indeterminate: false
        value: root.machine ? root.machine.state.progressValue : 0
        percentage: root.machine ? root.machine.state.progress : 0
        backAction: root.leave
        backEnabled: root.machine ? root.machine.state.canLeave : true
    }
    BaseSecondaryScreen {
        anchors.fill: parent
        visible: root.failed
        backAction: root.leave
        RetryError {
            objectName: root.objectPrefix + ".retry"
            anchors.centerIn: parent
            width: parent.width
            text: root.machine ? root.machine.state.errorText : ""
            retryAction: function () { root.machine.retry() }
        }
    }
}
