import QtQuick
import OrvApp

// A tappable brand-red link text of the account forms (bodyHeavy).
Text {
    id: root
    property var tapAction: null

    font: Theme.bodyHeavy
    color: Theme.primary
    textFormat: Text.PlainText

    MouseArea {
        anchors.fill: parent
        anchors.margins: -6
        cursorShape: Qt.PointingHandCursor
        onClicked: if (typeof root.tapAction === "function") root.tapAction()
    }
}
