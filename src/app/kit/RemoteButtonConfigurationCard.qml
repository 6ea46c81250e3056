// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The channel a remote button drives, as a one-row ActionList.
ActionList {
    id: root
    property int buttonNumber: 1
    property int channelNumber: 1
    property var tapAction: null

    items: [{
        title: Tr.tr("models.remote.button", { number: root.buttonNumber }),
        titleFont: Theme.subheaderHeavy,
        subtitle: Tr.tr("models.remote.channel", { number: root.channelNumber }),
        tapAction: root.tapAction,
        enabled: true
    }]
}
