// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The small grey mark of a downloaded firmware file.
Rectangle {
    id: root
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Theme.divider

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        KitIcon { name: "check_circle"; width: 16; height: 16; color: Theme.grey; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            text: Tr.tr("firmware.presentation.widgets.downloaded_chip.title")
            font: Theme.captionLight
            color: Theme.colorOnSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
