// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import OrvApp

// Asks which of the four channels a remote button drives; closes with the
// chosen channel (also the one already selected). Back closes with nothing.
BaseSecondaryScreen {
    id: root
    objectName: "remoteButtonAssociation"
    required property int buttonNumber
    required property int channelNumber
    property int selectedChannel: channelNumber

    headingTitle: Tr.tr("core.presentation.screens.remote_button_association.title", { number: String(buttonNumber) })
    headingSubtitle: Tr.tr("core.presentation.screens.remote_button_association.subtitle")

    function choose(channel) {
        KitNavigation.pop(channel)
    }

    Column {
        width: parent.width
        spacing: 10
        Repeater {
            model: 4
            ActionList {
                id: channelList
                required property int index
                readonly property int channel: index + 1
                objectName: "channel" + channel
                width: parent.width
                items: [{
                    title: Tr.tr("models.remote.channel", { number: String(channelList.channel) }).replace(/\\n/g, "\n"),
                    tapAction: function () { root.choose(channelList.channel) },
                    trailing: radioComponent
                }]
                Component {
                    id: radioComponent
                    RadioButton {
                        objectName: "radio" + channelList.channel
                        checked: root.selectedChannel === channelList.channel
                        autoExclusive: false
                        padding: 0
                        indicator: Rectangle {
                            implicitWidth: 20; implicitHeight: 20; radius: 10
                            border.width: 2
                            border.color: parent.checked ? Theme.primary : Theme.colorOnSurfaceVariant
                            Rectangle {
                                anchors.centerIn: parent
                                width: 10; height: 10; radius: 5
                                color: Theme.primary
                                visible: parent.parent.checked
                            }
                        }
                        // Selecting a channel chooses it; toggling the selected one off only clears the mark.
                        onClicked: {
                            if (root.selectedChannel === channelList.channel)
                                root.selectedChannel = 0
                            else
                                root.choose(channelList.channel)
                        }
                    }
                }
            }
        }
    }
}
