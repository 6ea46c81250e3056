// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The default channel of each remote button. A card opens the channel
// chooser; the chosen channel is stored and shown.
BaseSecondaryScreen {
    id: page
    objectName: "settingsRemotesConfiguration"

    readonly property alias machine: machine
    RemotesConfigurationCubit { id: machine }

    headingTitle: Tr.tr("features.settings.presentation.screens.remotes_configuration.title")
    headingSubtitle: Tr.tr("features.settings.presentation.screens.remotes_configuration.subtitle")

    Timer { interval: 0; running: true; onTriggered: machine.load() }

    Connections {
        target: machine
        // A channel that could not be stored: the old one stays on screen.
        function onFailed() { CustomToast.showFailureOf(machine.state) }
    }

    KitSpinner {
        anchors.centerIn: parent
        width: 32; height: 32
        strokeWidth: 3
        visible: machine.state.loadStatus === ScreenStatus.Initial || machine.state.loadStatus === ScreenStatus.Loading
    }

    Text {
        objectName: "settingsRemotesConfiguration.error"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: machine.state.loadStatus === ScreenStatus.Failure
        text: machine.state.loadErrorText
        textFormat: Text.PlainText
        font: Theme.subheaderLight
        color: Theme.colorOnSurface
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: machine.state.loadStatus === ScreenStatus.Success
        contentWidth: width
        contentHeight: cards.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: cards
            width: scroller.width
            spacing: 10
            Repeater {
                model: machine.state.rows
                RemoteButtonConfigurationCard {
                    required property var modelData
                    objectName: "settingsRemotesConfiguration.row." + modelData.button
                    width: cards.width
                    buttonNumber: modelData.button
                    channelNumber: modelData.channel
                    tapAction: function () { machine.edit(modelData.button) }
                }
            }
        }
    }
}
