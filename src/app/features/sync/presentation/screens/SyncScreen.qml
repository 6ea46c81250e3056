import QtQuick
import QtQuick.Layouts
import OrvApp

// The first screen of a signed-in user: one full synchronisation when online,
// then the home screen replaces the whole stack (at once when offline). A
// failed synchronisation shows the retry panel. While it runs the user may go
// on to the home screen: it then ends in the background.
Rectangle {
    id: page
    objectName: "sync"
    color: Theme.surface

    SyncBloc { id: machine }

    Connections {
        target: machine
        function onReplaceAll(routes) { App.router.replaceAllWith(routes) }
    }

    // Once the page shows (a timer of the page: nothing runs after it is gone).
    Timer { interval: 0; running: true; onTriggered: machine.open() }

    RetryError {
        objectName: "sync.retry"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.width - 32, Theme.readableWidth)
        visible: machine.state.status === ScreenStatus.Failure
        text: machine.state.errorText
        retryAction: function () { machine.retry() }
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.width - 32, Theme.readableWidth)
        spacing: 0
        visible: machine.state.status !== ScreenStatus.Failure

        LottieView {
            objectName: "sync.animation"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 250
            Layout.preferredHeight: 250
            source: "qrc:/qt/qml/OrvApp/assets/gifs/sync.json"
        }
        Text {
            objectName: "sync.title"
            Layout.fillWidth: true
            text: Tr.tr("features.sync.presentation.screens.sync.title")
            font: Theme.headlineHeavy
            color: Theme.colorOnSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        CustomSmallButton {
            objectName: "sync.continue"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            visible: machine.state.status === ScreenStatus.Loading
            text: Tr.tr("features.sync.presentation.screens.sync.continue")
            backgroundColor: Theme.paleRed
            foregroundColor: Theme.primary
            pressAction: function () { machine.continueInBackground() }
        }
    }
}
