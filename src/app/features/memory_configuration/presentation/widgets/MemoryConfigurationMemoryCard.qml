// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One stored memory of the memory configuration list: its name, and under
// it the memory type chip (labelled) and (when it has one) the address chip; a red
// spinner instead of the chevron while it loads, and then no taps.
ActionList {
    id: root
    property string name
    property string address
    property bool hasAddress: false
    property string memoryType
    property bool loading: false
    property var tapAction: null

    items: [{
        title: root.name,
        titleFont: Theme.subheaderHeavy,
        extra: chips,
        tapAction: root.loading ? null : root.tapAction,
        trailing: root.loading ? spinner : undefined
    }]

    Component {
        id: chips
        Flow {
            spacing: 8
            topPadding: 8
            MemoryConfigurationMemoryTypeChip { memoryType: root.memoryType }
            MemoryConfigurationAddressChip {
                visible: root.hasAddress
                address: root.address
                maximumWidth: Math.max(120, root.width - 120)
            }
        }
    }
    Component {
        id: spinner
        KitSpinner { objectName: "memoryCardSpinner"; width: 20; height: 20; strokeWidth: 2; color: Theme.primary }
    }
}
