// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// "Remotes found" and the count, in one row, bold.
RowLayout {
    id: root
    property string count: "0"
    spacing: 8
    Text {
        Layout.fillWidth: true
        Layout.preferredWidth: 0 // gives way to the row's other items
        textFormat: Text.PlainText
        text: Tr.tr("features.memory_configuration.presentation.widgets.remotes.found_remotes_counter.title")
        font: Theme.bodyHeavy
        color: Theme.colorOnSurface
        elide: Text.ElideRight
    }
    Text {
        objectName: "foundRemotesCount"
        textFormat: Text.PlainText
        text: root.count
        font: Theme.bodyHeavy
        color: Theme.colorOnSurface
    }
}
