// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Shapes
import OrvApp

// The large ring progress of the firmware screens: indeterminate, a half ring
// turning once every 2 s; determinate, the value arc and "NN%" in the centre.
Item {
    id: root
    property bool indeterminate: true
    property real value: 0            // 0 to 1
    property var percentage: undefined // integer or undefined
    readonly property bool turning: spin.running

    implicitWidth: 180
    implicitHeight: 180

    readonly property real _stroke: 20
    readonly property real _radius: Math.max(0, Math.min(width, height) / 2 - _stroke / 2)
    readonly property real _shown: indeterminate ? 0.5 : Math.max(0, Math.min(1, value))
    // Gap of 16 between the ends of the value arc and the track, counting the round caps.
    readonly property real _gapDeg: _radius > 0 ? (16 + _stroke) / _radius * 180 / Math.PI : 0
    readonly property real _valueSweep: _shown * 360

    Item {
        id: ring
        anchors.fill: parent

        Shape {
            anchors.fill: parent
            visible: root._valueSweep < 360 - root._gapDeg * 2
            ShapePath {
                fillColor: "transparent"
                strokeColor: "#1ADD052B"
                strokeWidth: root._stroke
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: root.width / 2; centerY: root.height / 2
                    radiusX: root._radius; radiusY: root._radius
                    startAngle: -90 + root._valueSweep + (root._valueSweep > 0 ? root._gapDeg : 0)
                    sweepAngle: Math.max(0, 360 - root._valueSweep - (root._valueSweep > 0 ? 2 * root._gapDeg : 0))
                }
            }
        }
        Shape {
            anchors.fill: parent
            visible: root._valueSweep > 0
            ShapePath {
                fillColor: "transparent"
                strokeColor: Theme.primary
                strokeWidth: root._stroke
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: root.width / 2; centerY: root.height / 2
                    radiusX: root._radius; radiusY: root._radius
                    startAngle: -90
                    sweepAngle: root._valueSweep
                }
            }
        }
        RotationAnimator on rotation {
            id: spin
            from: 0; to: 360; duration: 2000
            loops: Animation.Infinite
            running: root.indeterminate && root.visible
            onRunningChanged: if (!running) ring.rotation = 0
        }
    }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: !root.indeterminate && root.percentage !== undefined && root.percentage !== null
        text: visible ? root.percentage + "%" : ""
        font: Theme.headlineHeavy
        color: Theme.primary
    }
}
