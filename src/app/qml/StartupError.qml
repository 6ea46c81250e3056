// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls

// Shown when start-up fails, so the process never lives on without a window;
// and when the program already runs for this profile (the heading then says
// so, in the profile's language).
ApplicationWindow {
    id: root
    required property string message
    property string heading: "OrvApp could not start."
    title: "OrvApp"
    width: 420
    // Tall enough for the whole text.
    height: Math.max(240, text.implicitHeight + 48)
    visible: true

    Label {
        id: text
        anchors.fill: parent
        anchors.margins: 24
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.heading + "\n\n" + root.message
    }
}
