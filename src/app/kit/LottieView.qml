// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qt.labs.lottieqt
import OrvApp

// Plays one of the Lottie animations of assets/gifs (sync, email_sent,
// loading). `loops` 1 plays once and holds the last frame.
Item {
    id: root
    property url source
    property int loops: LottieAnimation.Infinite
    property bool autoPlay: true
    property real nativeSize: 250
    readonly property int status: anim.status

    implicitWidth: 250
    implicitHeight: 250

    LottieAnimation {
        id: anim
        // Qt's player draws at the animation's own size (our assets are
        // 250×250): scale that to the view.
        width: root.nativeSize
        height: root.nativeSize
        anchors.centerIn: parent
        scale: Math.min(root.width, root.height) / root.nativeSize
        source: root.source
        loops: root.loops
        autoPlay: root.autoPlay
        quality: LottieAnimation.HighQuality
    }
}
