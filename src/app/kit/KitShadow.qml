// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A soft box shadow (Shadows.elevation1 / elevation2) drawn as a few stacked
// translucent rounded rectangles: no shader, so every renderer draws it.
Item {
    id: root
    property QtObject elevation: Theme.elevation1
    property real radius: 16

    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real spread: root.elevation.blur * (index + 1) / 8
            x: -spread
            y: root.elevation.offsetY - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: root.radius + spread
            color: root.elevation.color
            opacity: 0.45 / (index + 1.5)
        }
    }
}
