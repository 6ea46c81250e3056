// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One remote: a one-row action list with the remote picture (or, in
// selection mode, its check box), the title and, for a virtual remote, a
// small label; the chevron only for a tappable row outside selection mode.
// Without a tap action the row is inert.
ActionList {
    id: root
    property string title
    property bool isVirtual: false
    property bool selectionMode: false
    property bool selected: false
    property var tapAction: null

    items: [{
        icon: root.selectionMode ? "" : "remote",
        iconColor: Theme.colorOnSurface,
        leading: root.selectionMode ? checkBox : null,
        title: root.title,
        titleFont: Theme.bodyHeavy,
        tapAction: root.tapAction,
        trailing: root.isVirtual ? virtualLabel
                : (typeof root.tapAction === "function" && !root.selectionMode ? undefined : null)
    }]

    Component {
        id: checkBox
        MemoryConfigurationCheckBox { checked: root.selected }
    }
    Component {
        id: virtualLabel
        Rectangle {
            implicitWidth: label.implicitWidth + 16
            implicitHeight: label.implicitHeight + 6
            radius: 8
            color: Theme.paleRed
            Text {
                id: label
                objectName: "virtualLabel"
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: Tr.tr("features.memory_configuration.presentation.widgets.remote_card.text.virtual_label")
                font: Theme.captionHeavy
                color: Theme.primary
            }
        }
    }
}
