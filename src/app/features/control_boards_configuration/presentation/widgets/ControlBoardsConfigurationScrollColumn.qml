import QtQuick
import OrvApp

// A column that scrolls when it is taller than its place.
Item {
    id: root
    property real spacing: 10
    default property alias content: column.data

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            width: root.width
            spacing: root.spacing
        }
    }
}
