import QtQuick
import QtQuick.Controls
import OrvApp

// Placeholder page: shown for a route until its screen is built. It shows
// the route's name and offers a way back.
Page {
    id: page
    required property string routeName
    objectName: "placeholder:" + routeName

    Column {
        anchors.centerIn: parent
        spacing: 16

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: page.routeName
            font.pixelSize: 20
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: App.router !== null && App.router.canPop
            objectName: "placeholderBack"
            text: "Back"
            onClicked: App.router.back()
        }
    }
}
