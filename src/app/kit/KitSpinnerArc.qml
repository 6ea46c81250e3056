// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Shapes

// The turning arc of KitSpinner, in a file of its own: loaded the first time
// a spinner shows, so a window without one never loads the shapes module.
Shape {
    id: arc
    property color color
    property real strokeWidth: 2
    property bool running: false

    ShapePath {
        fillColor: "transparent"
        strokeColor: arc.color
        strokeWidth: arc.strokeWidth
        capStyle: ShapePath.RoundCap
        PathAngleArc {
            centerX: arc.width / 2
            centerY: arc.height / 2
            radiusX: Math.max(0, arc.width / 2 - arc.strokeWidth / 2)
            radiusY: radiusX
            startAngle: -90
            sweepAngle: 270
        }
    }
    RotationAnimator on rotation {
        from: 0; to: 360; duration: 1000
        loops: Animation.Infinite
        running: arc.running
    }
}
