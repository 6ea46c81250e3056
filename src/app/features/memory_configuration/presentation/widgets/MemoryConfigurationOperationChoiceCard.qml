// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One choice of the operation choice page: a one-row action list with the
// icon, the title and the red chevron; a tap runs the choice.
ActionList {
    id: root
    property string title
    property string icon
    property var tapAction: null

    items: [{
        icon: root.icon,
        iconColor: Theme.primary,
        title: root.title,
        titleFont: Theme.subheaderHeavy,
        tapAction: root.tapAction
    }]
}
