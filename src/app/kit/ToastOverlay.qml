// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Where every toast of the application shows, above the pages. The toasts lie
// over the page without moving it, each in order of arrival at the highest
// place where it covers neither the app bar (Back) nor the page's action
// buttons nor an earlier toast (ToastPlacement). Only a toast's card takes
// the pointer.
Item {
    id: root
    readonly property int maxToastWidth: 560
    // The page under the toasts (the window's current page).
    property Item page: null

    ToastPlacement { id: placement }

    // Where the toasts stand: worked out again whenever the toasts, the page
    // or the window change.
    function place() {
        const cards = []
        for (let i = 0; i < toasts.count; ++i) {
            const card = toasts.itemAt(i)
            if (card)
                cards.push(card)
        }
        const tops = placement.tops(root, root.page, group.x, group.width, cards.map(card => card.height))
        for (let i = 0; i < cards.length; ++i)
            cards[i].y = tops[i]
    }
    onPageChanged: Qt.callLater(root.place)
    onWidthChanged: Qt.callLater(root.place)
    onHeightChanged: Qt.callLater(root.place)

    Item {
        id: group
        objectName: "toastColumn"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root.maxToastWidth)
        height: root.height
        Repeater {
            id: toasts
            model: CustomToast
            onItemAdded: root.place()
            onItemRemoved: root.place()
            ToastCard {
                required property var model
                width: group.width
                toastId: model.toastId
                kind: model.kind
                title: model.title
                message: model.message
                untilDismissed: model.untilDismissed
                onHeightChanged: root.place()
            }
        }
    }
    Component.onCompleted: place()
}
