// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The small circular progress indicator used inside buttons, tiles and pages.
// Its arc is loaded the first time it shows (most spinners wait hidden).
Item {
    id: root
    property color color: Theme.primary
    property real strokeWidth: 2
    property bool running: visible
    implicitWidth: 20
    implicitHeight: 20

    Loader {
        id: arc
        anchors.fill: parent
        active: root.visible
        source: "KitSpinnerArc.qml"
    }
    Binding { target: arc.item; property: "color"; value: root.color; when: arc.item !== null }
    Binding { target: arc.item; property: "strokeWidth"; value: root.strokeWidth; when: arc.item !== null }
    Binding { target: arc.item; property: "running"; value: root.running; when: arc.item !== null }
}
