// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The body of a firmware browser page, as its machine's state says: the
// retry panel, a spinner, or the status card (list page) and the folder's
// entries.
Item {
    id: root
    property FirmwareCubit browser: null
    property string objectPrefix: "firmware"
    readonly property int status: browser ? browser.state.status : ScreenStatus.Initial

    RetryError {
        objectName: root.objectPrefix + ".retry"
        anchors.centerIn: parent
        width: parent.width
        visible: root.status === ScreenStatus.Failure
        text: root.browser ? root.browser.state.errorText : ""
        retryAction: function () { root.browser.retry() }
    }
    KitSpinner {
        objectName: root.objectPrefix + ".loading"
        anchors.centerIn: parent
        width: 32; height: 32
        strokeWidth: 3
        visible: root.status === ScreenStatus.Loading
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        visible: root.status === ScreenStatus.Success || root.status === ScreenStatus.Initial
        FirmwareStatusCard {
            objectName: root.objectPrefix + ".statusCard"
            Layout.fillWidth: true
            visible: root.browser ? root.browser.state.showStatusCard : false
            available: root.browser ? root.browser.state.statusCardAvailable : false
            firmwareName: root.browser ? root.browser.state.firmwareName : ""
            tapAction: function () { root.browser.openStatusCard() }
        }
        FirmwareEntryList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            rowPrefix: root.objectPrefix
            model: root.browser ? root.browser.entries : null
            tapAction: function (row) { root.browser.openEntry(row) }
        }
    }
}
