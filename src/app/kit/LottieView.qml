// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Plays one of the Lottie animations of assets/gifs (sync, email_sent,
// loading). `loops` 1 plays once and holds the last frame; below 0, forever.
// The animation is decoration: its player is loaded beside the page (an
// asynchronous Loader), so the page is drawn, and can be used, without
// waiting for Qt's Lottie plugin and the animation's parsing.
Item {
    id: root
    property url source
    property int loops: -1
    property bool autoPlay: true
    property real nativeSize: 250
    readonly property int status: player.item ? player.item.status : 0

    implicitWidth: 250
    implicitHeight: 250

    Loader {
        id: player
        // Qt's player draws at the animation's own size (our assets are
        // 250×250): scale that to the view.
        width: root.nativeSize
        height: root.nativeSize
        anchors.centerIn: parent
        scale: Math.min(root.width, root.height) / root.nativeSize
        asynchronous: true
        Component.onCompleted: setSource("LottiePlayer.qml", { view: root })
    }
}
