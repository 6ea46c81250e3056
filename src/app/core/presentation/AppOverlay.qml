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

    Component { id: confirmComponent; ConfirmDialog {} }
    Component { id: pinComponent; PasswordBottomSheet {} }

    Connections {
        target: OverlayRequests
        function onConfirmRequested(request) {
            confirmComponent.createObject(root, { request: request }).open()
        }
        function onPinSheetRequested(request) {
            pinComponent.createObject(root, { request: request }).open()
        }
    }
}
