// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The board's physical DIP switches: upright switches that only show their
// state, numbered from 1, wrapping into rows. A note says that they are not
// the DIP switch settings of the configuration menu, which can differ.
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
    Text {
        textFormat: Text.PlainText
        objectName: root.objectName + ".note"
        width: root.width
        text: Tr.tr("features.control_boards_configuration.presentation.widgets.diagnostics_dip_switches.note")
        font: Theme.captionLight
        color: Theme.prefixText
        wrapMode: Text.Wrap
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
                    // A switch a person reads: it must be seen whole.
                    readonly property bool readout: true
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
