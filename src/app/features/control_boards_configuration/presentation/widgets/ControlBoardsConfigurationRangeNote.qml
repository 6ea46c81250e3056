// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// A warning sign with a short text, in the error colour: a value the board
// holds lies outside the range its model allows.
RowLayout {
    id: root
    property string text
    spacing: 8

    KitIcon {
        name: "warning"
        color: Theme.error
        Layout.preferredWidth: 18; Layout.preferredHeight: 18
        Layout.alignment: Qt.AlignTop
    }
    Text {
        objectName: "rangeNote"
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: root.text
        font: Theme.captionHeavy
        color: Theme.error
        wrapMode: Text.Wrap
    }
}
