// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// A password field of the account forms: obscured, with a grey eye button at
// its end that shows or hides the text.
CustomTextField {
    id: root
    property bool obscured: true

    obscure: obscured
    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
    suffix: Component {
        Item {
            objectName: root.objectName + ".toggle"
            width: 24
            height: 24
            KitIcon {
                anchors.fill: parent
                name: root.obscured ? "visibility" : "visibility_off"
                color: Theme.grey
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: root.obscured = !root.obscured
            }
        }
    }
}
