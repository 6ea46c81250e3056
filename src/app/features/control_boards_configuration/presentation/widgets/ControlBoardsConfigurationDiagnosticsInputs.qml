// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The board's inputs: name, value and a dot whose colour tells whether the
// input is at rest.
Column {
    id: root
    property var model: null
    spacing: 4

    Text {
        textFormat: Text.PlainText
        width: root.width
        bottomPadding: 4
        text: Tr.tr("features.control_boards_configuration.presentation.widgets.diagnostics_input.title")
        font: Theme.subheaderHeavy
        color: Theme.colorOnSurface
    }
    Repeater {
        model: root.model
        delegate: RowLayout {
            required property int index
            required property string labelKey
            required property int value
            required property string color
            objectName: root.objectName + ".row." + index
            width: root.width
            spacing: 8
            Text {
                textFormat: Text.PlainText
                objectName: root.objectName + ".label." + index
                Layout.fillWidth: true
                text: Tr.tr(labelKey) + " (" + value + ")"
                font: Theme.bodyLight
                color: Theme.colorOnSurface
                wrapMode: Text.Wrap
            }
            Rectangle {
                objectName: root.objectName + ".dot." + index
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                radius: 6
                color: parent.color
            }
        }
    }
}
