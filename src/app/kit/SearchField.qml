// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import OrvApp

// The list screens' search box: outlined black 1 px, radius 4, grey search
// icon; reports every change and the end of the edit. Screens debounce the
// changes themselves (Debouncer, 500 ms).
TextField {
    id: root
    property string label: ""
    property var changeAction: null
    property var editingCompleteAction: null

    placeholderText: label
    placeholderTextColor: Theme.grey
    font: Theme.subheaderLight
    color: Theme.colorOnSurface
    leftPadding: 48
    rightPadding: 12
    topPadding: 14
    bottomPadding: 14
    background: Rectangle {
        radius: 4
        color: Theme.surface
        border.width: 1
        border.color: "black"
        KitIcon { x: 12; anchors.verticalCenter: parent.verticalCenter; name: "search"; width: 24; height: 24; color: Theme.grey }
    }
    onTextChanged: if (typeof changeAction === "function") changeAction(text)
    onAccepted: if (typeof editingCompleteAction === "function") editingCompleteAction()
}
