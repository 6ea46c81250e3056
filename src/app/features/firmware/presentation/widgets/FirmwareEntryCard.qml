// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One firmware folder or file: its icon and name, the downloaded mark under
// a downloaded file's name, and the chevron.
ActionList {
    id: root
    property string title: ""
    property bool directory: false
    property bool downloaded: false
    property var tapAction: null
    // objectName of the downloaded mark ("<row>.downloaded").
    property string chipName: ""

    items: [{ icon: root.directory ? "folder" : "file", iconColor: Theme.colorOnSurface, title: root.title,
              titleFont: Theme.bodyHeavy, extra: root.downloaded && !root.directory ? chip : undefined,
              tapAction: root.tapAction }]

    Component {
        id: chip
        Item {
            implicitWidth: mark.implicitWidth
            implicitHeight: mark.implicitHeight + 8
            FirmwareDownloadedChip { id: mark; objectName: root.chipName; y: 8 }
        }
    }
}
