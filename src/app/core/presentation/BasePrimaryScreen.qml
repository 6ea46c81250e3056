import QtQuick
import OrvApp

// Frame of the top-level screens: the red app bar and a body with the given
// insets filling the rest.
Rectangle {
    id: root
    property string title
    property bool automaticallyImplyLeading: true
    property real bodyPadding: 0
    default property alias content: body.data

    color: Theme.surface

    BasePrimaryAppBar {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: root.title
        automaticallyImplyLeading: root.automaticallyImplyLeading
    }
    Item {
        id: body
        anchors {
            left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom
            margins: root.bodyPadding
        }
    }
}
