// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// What the board runs: its firmware's name in a blue-framed row that opens
// the firmware's detail, or, without a name, a grey dashed row that does nothing.
ActionList {
    id: root
    property bool available: false
    property string firmwareName: ""
    property var tapAction: null

    borderColor: available ? Theme.blue : Theme.lightGrey
    dashed: !available
    items: [available
        ? { icon: "info", iconColor: Theme.blue, titleColor: Theme.blue, titleFont: Theme.bodyHeavy,
            title: Tr.tr("features.firmware.presentation.widgets.velmora_firmware_status_card.title.available"),
            subtitle: root.firmwareName, tapAction: root.tapAction }
        : { icon: "info", iconColor: Theme.grey, titleColor: Theme.grey, titleFont: Theme.bodyHeavy,
            title: Tr.tr("features.firmware.presentation.widgets.velmora_firmware_status_card.title.not_available"),
            trailing: null }]
}
