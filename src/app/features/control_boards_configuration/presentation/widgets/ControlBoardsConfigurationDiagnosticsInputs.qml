// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The board's inputs: name, value and a lamp whose colour tells whether the
// input is at rest, with a line that says what the colours mean.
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
    Text {
        textFormat: Text.PlainText
        objectName: root.objectName + ".legend"
        width: root.width
        bottomPadding: 4
        text: Tr.tr("features.control_boards_configuration.presentation.widgets.diagnostics_input.legend")
        font: Theme.captionLight
        color: Theme.prefixText
        wrapMode: Text.Wrap
    }
    Repeater {
        model: root.model
        delegate: RowLayout {
            required property int index
            required property string labelKey
            required property int value
            required property string color
            objectName: root.objectName + ".row." + index
            // In a wide column the lamp stays near its input's name.
            width: Math.min(root.width, 360)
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
                // A lamp a person reads: it must be seen whole.
                readonly property bool readout: true
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                radius: 6
                color: parent.color
            }
        }
    }
}
