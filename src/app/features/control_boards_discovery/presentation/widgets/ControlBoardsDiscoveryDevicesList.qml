// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The boards found by a scan (a DiscoveredDevicesModel, or any model with the
// roles name and subtitle): at most 200 high, scrolling inside itself, 10
// between rows. `pickAction(row)` opens one.
ListView {
    id: root
    property string screenName: "devices"
    property var pickAction: null

    readonly property int maximumHeight: 200

    implicitHeight: Math.min(contentHeight, maximumHeight)
    height: implicitHeight
    visible: count > 0
    spacing: 10
    clip: true
    interactive: contentHeight > height
    // The rows below the 200 are seen to be there.
    KitScrollBar { id: scrollBar; flickable: root }
    delegate: ControlBoardsDiscoveryDeviceCard {
        required property int index
        required property string remoteId
        required property string name
        required subtitle // the role fills the card's own subtitle
        objectName: root.screenName + ".row." + remoteId
        // The bar's room is kept from the first row: a row that narrowed
        // when the list began to scroll would move under a tap aimed at it.
        width: root.width - scrollBar.width - 4
        title: name
        pickAction: function () { if (typeof root.pickAction === "function") root.pickAction(index) }
    }
}
