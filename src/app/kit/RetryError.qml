// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Stands in for a screen's content after a failed load: the text as given
// (already translated) and a retry button (its label `retryText` where the
// retry does something more telling than trying again). The text is grey in
// place of a list's content; under a heading that names the failure it is
// the page's body text (`textColor`).
Item {
    id: root
    property string text
    property string retryText: Tr.tr("miscellaneous.buttons.retry")
    property var retryAction: null
    property color textColor: Theme.grey

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: 16
        Text {
            textFormat: Text.PlainText
            objectName: "retryText"
            x: 32
            width: parent.width - 64
            text: root.text
            font: Theme.subheaderLight
            color: root.textColor
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        CustomPrimaryButton {
            objectName: "retryButton"
            width: parent.width
            text: root.retryText
            pressAction: function () { if (typeof root.retryAction === "function") root.retryAction() }
        }
    }
}
