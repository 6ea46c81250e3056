// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One row of the configuration lists: a single-tile action list with a title
// in subheaderHeavy, an optional subtitle and a trailing element (the
// chevron unless the page gives a radio or a switch), and an optional
// element under the subtitle.
ActionList {
    id: root
    property string title
    property string subtitle
    property var tapAction: null
    property Component trailingElement
    property Component extra: null
    property bool rowEnabled: true
    property bool useChevron: true

    items: [{
        title: root.title,
        titleFont: Theme.subheaderHeavy,
        subtitle: root.subtitle,
        tapAction: root.tapAction,
        enabled: root.rowEnabled,
        trailing: root.useChevron ? undefined : root.trailingElement,
        extra: root.extra
    }]
}
