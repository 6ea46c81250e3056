import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    title: "OrvApp"
    width: 420
    height: 820
    visible: true

    Label {
        anchors.centerIn: parent
        text: "OrvApp"
    }
}
