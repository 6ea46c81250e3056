// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The board's trimmers: name and position.
Column {
    id: root
    property var model: null
    spacing: 4

    Text {
        textFormat: Text.PlainText
        width: root.width
        bottomPadding: 4
        text: Tr.tr("features.control_boards_configuration.presentation.widgets.diagnostics_trimmers.title")
        font: Theme.subheaderHeavy
        color: Theme.colorOnSurface
    }
    Repeater {
        model: root.model
        delegate: RowLayout {
            required property int index
            required property string labelKey
            required property int value
            objectName: root.objectName + ".row." + index
            // In a wide column the value stays near its trimmer's name.
            width: Math.min(root.width, 360)
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Tr.tr(labelKey)
                font: Theme.bodyLight
                color: Theme.colorOnSurface
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: root.objectName + ".value." + index
                text: value
                font: Theme.bodyHeavy
                color: Theme.colorOnSurface
            }
        }
    }
}
