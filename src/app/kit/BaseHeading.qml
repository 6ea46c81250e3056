// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Page heading: title, optional grey subtitle and optional breadcrumb, 8 apart.
ColumnLayout {
    id: root
    property string title
    property string subtitle
    property var breadcrumb: []
    property int alignment: Text.AlignLeft
    property color titleColor: Theme.colorOnSurface
    property color subtitleColor: Theme.grey
    spacing: 8

    Text {
        textFormat: Text.PlainText
        objectName: "headingTitle"
        Layout.fillWidth: true
        text: root.title
        font: Theme.headlineHeavy
        color: root.titleColor
        wrapMode: Text.Wrap
        horizontalAlignment: root.alignment
    }
    Text {
        textFormat: Text.PlainText
        objectName: "headingSubtitle"
        Layout.fillWidth: true
        visible: root.subtitle !== ""
        text: root.subtitle
        font: Theme.subheaderLight
        color: root.subtitleColor
        wrapMode: Text.Wrap
        horizontalAlignment: root.alignment
    }
    Breadcrumb {
        Layout.fillWidth: true
        visible: root.breadcrumb && root.breadcrumb.length > 0
        items: root.breadcrumb || []
    }
}
