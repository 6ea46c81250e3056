// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The frame of the download and upload pages: the heading over the progress
// ring while the transfer runs (back shown disabled); after a failure a
// heading that names it (`failureTitle`, or that the file is damaged), the
// failure's text, the retry and the way back to the list.
Item {
    id: root
    property FirmwareTransferCubit machine: null
    property string headingTitle: ""
    property string headingSubtitle: ""
    property string failureTitle: ""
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
        objectName: root.objectPrefix + ".failed"
        anchors.fill: parent
        visible: root.failed
        backAction: root.leave
        headingTitle: root.machine && root.machine.state.damagedFile
                      ? Tr.tr("features.firmware.presentation.screens.download.damaged_title") : root.failureTitle
        // At the top of the page, so that a toast below keeps clear of both ways on.
        Column {
            anchors.top: parent.top
            anchors.topMargin: 32
            width: parent.width
            spacing: 16
            RetryError {
                objectName: root.objectPrefix + ".retry"
                width: parent.width
                text: root.machine ? root.machine.state.errorText : ""
                textColor: Theme.colorOnSurface
                // A damaged file is fetched anew: the button says so.
                retryText: root.machine && root.machine.state.damagedFile
                           ? Tr.tr("features.firmware.presentation.screens.download.download_again")
                           : Tr.tr("miscellaneous.buttons.retry")
                retryAction: function () { root.machine.retry() }
            }
            CustomElevatedButton {
                objectName: root.objectPrefix + ".backToList"
                width: parent.width
                text: Tr.tr("features.firmware.presentation.buttons.back_to_list")
                backgroundColor: Theme.greyAction
                foregroundColor: Theme.colorOnPrimary
                pressAction: function () { if (root.machine) root.machine.backToList() }
            }
        }
    }
}
