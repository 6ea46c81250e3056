// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Tells the user to look for an e-mail (the registration's confirmation or a
// password reset); the subtitle says which. Left with the back control.
BaseSecondaryScreen {
    id: page
    objectName: "emailSent"
    required property string subtitle

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        LottieView {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 250
            Layout.preferredHeight: 250
            source: "qrc:/qt/qml/OrvApp/assets/gifs/email_sent.json"
            loops: 1
        }
        Item { Layout.preferredHeight: 24 }
        Text {
            objectName: "emailSent.title"
            Layout.fillWidth: true
            text: Tr.tr("core.presentation.screens.email_sent.title")
            font: Theme.headlineHeavy
            color: Theme.colorOnSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item { Layout.preferredHeight: 8 }
        Text {
            objectName: "emailSent.subtitle"
            Layout.fillWidth: true
            text: page.subtitle
            font: Theme.subheaderLight
            color: Theme.grey
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
