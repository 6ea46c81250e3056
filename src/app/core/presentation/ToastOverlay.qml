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
                required property string toastId
                required property int kind
                required property string title
                required property string message
                width: parent ? parent.width : 0
                toastId: toastId
                kind: kind
                title: title
                message: message
            }
        }
        move: Transition { NumberAnimation { properties: "y"; duration: 150 } }
    }
}
