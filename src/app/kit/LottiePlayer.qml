// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import Qt.labs.lottieqt

// The player LottieView loads once its page is drawn: Qt's Lottie plugin and
// the animation's parsing stay off that page's first frame. `loops` below 0
// plays forever.
LottieAnimation {
    // The LottieView that loaded this player: its source, loops and autoPlay.
    required property Item view

    source: view.source
    loops: view.loops < 0 ? LottieAnimation.Infinite : view.loops
    autoPlay: view.autoPlay
    quality: LottieAnimation.HighQuality
}
