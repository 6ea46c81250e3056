import QtQuick
import QtQuick.Controls

// Shown when start-up fails, so the process never lives on without a window.
ApplicationWindow {
    id: root
    required property string message
    title: "OrvApp"
    width: 420
    height: 240
    visible: true

    Label {
        anchors.fill: parent
        anchors.margins: 24
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: "OrvApp could not start.\n\n" + root.message
    }
}
