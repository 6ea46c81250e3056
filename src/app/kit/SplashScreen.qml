// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// An empty page with a spinner in the centre. The splash stands in while the
// start waits for the keychain, which mostly answers within a few frames: the
// spinner shows once the wait has lasted `spinnerDelay` ms, so that a short
// wait shows no flash of it (and draws no frames of its turning).
Rectangle {
    id: splash
    objectName: "splash"
    color: Theme.surface
    // Stands in while the start waits: the window shows the page that takes
    // its place without a slide.
    readonly property bool standsIn: true
    property int spinnerDelay: 400
    KitSpinner {
        objectName: "splash.spinner"
        anchors.centerIn: parent
        width: 36
        height: 36
        strokeWidth: 4
        visible: false
        Timer {
            interval: splash.spinnerDelay
            running: true
            onTriggered: parent.visible = true
        }
    }
}
