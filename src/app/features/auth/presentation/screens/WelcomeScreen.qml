// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Shown on the first launch only: the picture, a greeting and the button
// that records the welcome as seen and goes on to the login.
Rectangle {
    id: page
    objectName: "welcome"
    color: Theme.surface

    readonly property alias machine: machine
    WelcomeCubit { id: machine }

    Connections {
        target: machine
        function onFailed() { CustomToast.showFailureOf(machine.state) }
    }

    // A plain column: the first window loads no layout module.
    Column {
        id: column
        // The readable column of a wide window.
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(parent.width - 32, Theme.readableWidth)
        spacing: 0

        // Drawn by the kit's SVG painter (in its own colours): no image
        // format plugins to load for the first window.
        KitIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(320, page.width - 32)
            height: width * 0.75
            source: "qrc:/qt/qml/OrvApp/assets/images/welcome.svg"
            color: "transparent"
        }
        Item { width: 1; height: 15 }
        Text {
            objectName: "welcome.title"
            width: column.width
            text: Tr.tr("features.auth.presentation.screens.welcome.title")
            font: Theme.headlineHeavy
            color: Theme.colorOnSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "welcome.subtitle"
            width: column.width
            text: Tr.tr("features.auth.presentation.screens.welcome.subtitle")
            font: Theme.subheaderLight
            color: Theme.grey
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item { width: 1; height: 60 }
        CustomPrimaryButton {
            objectName: "welcome.start"
            width: column.width
            text: Tr.tr("features.auth.presentation.screens.welcome.button.start")
            // Never shows progress; a press while one runs is dropped by the machine.
            pressAction: function () { machine.start() }
        }
    }
}
