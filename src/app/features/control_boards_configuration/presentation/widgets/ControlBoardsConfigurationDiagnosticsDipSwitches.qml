// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The board's physical DIP switches: upright switches that only show their
// state, numbered from 1, wrapping into rows.
Column {
    id: root
    property var model: null
    spacing: 8

    Text {
        textFormat: Text.PlainText
        width: root.width
        text: Tr.tr("features.control_boards_configuration.presentation.widgets.diagnostics_dip_switches.title")
        font: Theme.subheaderHeavy
        color: Theme.colorOnSurface
    }
    Flow {
        width: root.width
        spacing: 4
        Repeater {
            model: root.model
            delegate: Column {
                required property int number
                required property bool switchedOn
                required property string caption
                objectName: root.objectName + ".switch." + number
                width: 44
                bottomPadding: 12
                spacing: 4
                Item {
                    width: parent.width
                    height: 40
                    CustomSwitch {
                        anchors.centerIn: parent
                        rotation: -90
                        opacity: 1
                        value: switchedOn
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: caption
                    font: Theme.captionLight
                    color: Theme.colorOnSurface
                }
            }
        }
    }
}
