// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One found board or gateway: its name, what it is, and a red "add" mark (or
// a small spinner while it is being opened). Tapping it runs `pickAction`.
ActionList {
    id: root
    property string title
    property string subtitle
    property bool busy: false
    property var pickAction: null

    items: [{
        title: root.title,
        titleFont: Theme.bodyHeavy,
        subtitle: root.subtitle,
        enabled: true,
        tapAction: root.busy ? undefined : function () { if (typeof root.pickAction === "function") root.pickAction() },
        trailing: root.busy ? spinner : addMark
    }]

    Component {
        id: addMark
        KitIcon { objectName: "addMark"; name: "add"; width: 24; height: 24; color: Theme.primary }
    }
    Component {
        id: spinner
        KitSpinner { objectName: "pickProgress"; width: 20; height: 20 }
    }
}
