// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The languages to switch to (online the supported ones, offline those
// already downloaded), the current one checked. Choosing one makes sure its
// texts are here, switches every page to it and closes the screen.
BaseSecondaryScreen {
    id: page
    objectName: "locale"

    readonly property alias machine: machine
    LocaleCubit { id: machine }

    headingTitle: Tr.tr("features.settings.presentation.screens.locale.title").replace(/\\n/g, "\n")
    headingSubtitle: Tr.tr("features.settings.presentation.screens.locale.subtitle").replace(/\\n/g, "\n")

    Timer { interval: 0; running: true; onTriggered: machine.load() }

    Connections {
        target: machine
        function onFailed() { CustomToast.showFailureOf(machine.state) }
    }

    Component {
        id: switchingMark
        KitSpinner { width: 16; height: 16; strokeWidth: 2 }
    }
    Component {
        id: currentMark
        KitIcon { name: "check"; width: 20; height: 20; color: Theme.primary }
    }

    KitSpinner {
        anchors.centerIn: parent
        width: 32; height: 32
        strokeWidth: 3
        visible: !machine.state.loaded
    }

    Text {
        objectName: "locale.empty"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: machine.state.empty
        text: Tr.tr("features.settings.presentation.screens.locale.empty").replace(/\\n/g, "\n")
        textFormat: Text.PlainText
        font: Theme.subheaderLight
        color: Theme.grey
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: machine.state.loaded && !machine.state.empty
        contentWidth: width
        contentHeight: list.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ActionList {
            id: list
            objectName: "locale.list"
            width: scroller.width
            items: machine.state.rows.map(row => ({
                objectName: "locale.row." + row.code,
                leadingText: row.flag,
                leadingTextSize: 22,
                title: row.name,
                enabled: row.enabled,
                tapAction: function () { machine.choose(row.code) },
                trailing: row.switching ? switchingMark : (row.current ? currentMark : null)
            }))
        }
    }
}
