import QtQuick
import OrvApp

// The top-centre group where every toast of the application shows, above the
// pages; toasts shown together stack in order of arrival.
Item {
    id: root
    readonly property int maxToastWidth: 560

    Column {
        objectName: "toastColumn"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root.maxToastWidth)
        Repeater {
            model: CustomToast
            ToastCard {
                required property var model
                width: parent ? parent.width : 0
                toastId: model.toastId
                kind: model.kind
                title: model.title
                message: model.message
            }
        }
        move: Transition { NumberAnimation { properties: "y"; duration: 150 } }
    }
}
