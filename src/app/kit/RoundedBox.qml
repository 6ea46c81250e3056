// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Shapes
import OrvApp

// A box with its own radius per corner, filled and/or outlined (solid or
// dashed). Qt Quick's Rectangle rounds all four corners alike.
Shape {
    id: root
    property real topLeftRadius: 0
    property real topRightRadius: 0
    property real bottomLeftRadius: 0
    property real bottomRightRadius: 0
    property color fillColor: "transparent"
    property color strokeColor: "transparent"
    property real strokeWidth: 0
    property bool dashed: false
    property var dashPattern: [8, 4]

    // The outline is drawn half a stroke inside the bounds.
    readonly property real _i: strokeWidth / 2
    readonly property real _w: width - _i
    readonly property real _h: height - _i

    ShapePath {
        fillColor: root.fillColor
        strokeColor: root.strokeWidth > 0 ? root.strokeColor : "transparent"
        strokeWidth: root.strokeWidth > 0 ? root.strokeWidth : -1
        strokeStyle: root.dashed ? ShapePath.DashLine : ShapePath.SolidLine
        dashPattern: root.dashPattern
        capStyle: ShapePath.FlatCap
        joinStyle: ShapePath.RoundJoin
        startX: root._i + root.topLeftRadius
        startY: root._i
        PathLine { x: root._w - root.topRightRadius; y: root._i }
        PathArc { x: root._w; y: root._i + root.topRightRadius; radiusX: root.topRightRadius; radiusY: root.topRightRadius }
        PathLine { x: root._w; y: root._h - root.bottomRightRadius }
        PathArc { x: root._w - root.bottomRightRadius; y: root._h; radiusX: root.bottomRightRadius; radiusY: root.bottomRightRadius }
        PathLine { x: root._i + root.bottomLeftRadius; y: root._h }
        PathArc { x: root._i; y: root._h - root.bottomLeftRadius; radiusX: root.bottomLeftRadius; radiusY: root.bottomLeftRadius }
        PathLine { x: root._i; y: root._i + root.topLeftRadius }
        PathArc { x: root._i + root.topLeftRadius; y: root._i; radiusX: root.topLeftRadius; radiusY: root.topLeftRadius }
    }
}
