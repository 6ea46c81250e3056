import QtQuick
import OrvApp

// The application-wide layer above the pages: the toast group, and the
// confirmation dialogs and PIN sheets asked for from C++. The main window
// puts one over its page stack.
Item {
    id: root
    z: 1000

    ToastOverlay {
        anchors.fill: parent
        z: 2
    }

    // Made on first use: the dialog and the sheet (and the shapes module
    // they draw with) are not loaded before the first frame.
    property Component confirmComponent
    property Component pinComponent

    Connections {
        target: OverlayRequests
        function onConfirmRequested(request) {
            if (!root.confirmComponent)
                root.confirmComponent = Qt.createComponent("ConfirmDialog.qml")
            root.confirmComponent.createObject(root, { request: request }).open()
        }
        function onPinSheetRequested(request) {
            if (!root.pinComponent)
                root.pinComponent = Qt.createComponent("PasswordBottomSheet.qml")
            root.pinComponent.createObject(root, { request: request }).open()
        }
    }
}
