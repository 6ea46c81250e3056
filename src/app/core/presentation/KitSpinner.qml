import QtQuick
import QtQuick.Shapes
import OrvApp

// The small circular progress indicator used inside buttons, tiles and pages.
Item {
    id: root
    property color color: Theme.primary
    property real strokeWidth: 2
    property bool running: visible
    implicitWidth: 20
    implicitHeight: 20

    Shape {
        id: arc
        anchors.fill: parent
        ShapePath {
            fillColor: "transparent"
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: Math.max(0, root.width / 2 - root.strokeWidth / 2)
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 1000
            loops: Animation.Infinite
            running: root.running
        }
    }
}
