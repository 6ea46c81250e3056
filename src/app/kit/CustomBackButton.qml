// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The back control: arrow and label, in a tappable area rounded 12.
Item {
    id: root
    property string label: Tr.tr("miscellaneous.buttons.back")
    property var tapAction: null
    property color color: Theme.colorOnSurface

    // From the label's own width, so that a narrower button can cut the label.
    // Disabled: greyed, and a tap does nothing.
    opacity: enabled ? 1 : 0.38

    implicitWidth: 8 + 24 + row.spacing + labelText.implicitWidth + 8
    implicitHeight: Math.max(row.implicitHeight, 24) + 12

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.lightGrey
        opacity: tap.pressed ? 1 : 0
    }
    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: 8
        spacing: 8
        KitIcon { name: "arrow_back"; width: 24; height: 24; color: root.color; anchors.verticalCenter: parent.verticalCenter }
        Text {
            id: labelText
            textFormat: Text.PlainText
            objectName: "backLabel"
            width: Math.min(implicitWidth, root.width - 16 - 24 - row.spacing)
            elide: Text.ElideRight
            text: root.label
            font: Theme.subheaderLight
            color: root.color
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    KitTapArea {
        id: tap
        anchors.fill: parent
        onTapped: if (typeof root.tapAction === "function") root.tapAction()
        radius: 12
    }
}
