// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The application-wide layer above the pages: the toast group, and the
// confirmation dialogs and PIN sheets asked for from C++. The main window
// puts one over its page stack.
Item {
    id: root
    z: 1000
    // The page on screen: the toasts keep clear of its app bar and actions.
    property Item page: null

    // Made at the first toast, and kept: the toast group and its cards are
    // not loaded before the first frame.
    Loader {
        id: toastLayer
        objectName: "toastLayer"
        anchors.fill: parent
        z: 2
        active: false
        source: "ToastOverlay.qml"
    }
    Binding {
        target: toastLayer.item
        property: "page"
        value: root.page
        when: toastLayer.item !== null
    }
    Connections {
        target: CustomToast
        enabled: !toastLayer.active
        function onCountChanged() { toastLayer.active = true }
    }
    Component.onCompleted: if (CustomToast.count > 0) toastLayer.active = true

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
