// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One or two labelled values side by side, equal widths (grey bodyHeavy
// label over a bodyLight value); the second only when it has both a label
// and a value. Laid out by anchors: the row may be made before it has a width.
Item {
    id: root
    property string firstLabel
    property string firstValue
    property string secondLabel
    property string secondValue
    readonly property bool hasSecond: secondLabel !== "" && secondValue !== ""
    readonly property real columnWidth: hasSecond ? (width - 16) / 2 : width

    implicitHeight: Math.max(firstValueText.y + firstValueText.implicitHeight,
                             hasSecond ? secondValueText.y + secondValueText.implicitHeight : 0)

    Text {
        id: firstLabelText
        textFormat: Text.PlainText
        width: root.columnWidth
        text: root.firstLabel
        font: Theme.bodyHeavy
        color: Theme.grey
        wrapMode: Text.Wrap
    }
    Text {
        id: firstValueText
        objectName: root.objectName + ".first"
        textFormat: Text.PlainText
        anchors.top: firstLabelText.bottom
        anchors.topMargin: 4
        width: root.columnWidth
        text: root.firstValue
        font: Theme.bodyLight
        color: Theme.colorOnSurface
        wrapMode: Text.Wrap
    }
    Text {
        id: secondLabelText
        textFormat: Text.PlainText
        visible: root.hasSecond
        x: root.columnWidth + 16
        width: root.columnWidth
        text: root.secondLabel
        font: Theme.bodyHeavy
        color: Theme.grey
        wrapMode: Text.Wrap
    }
    Text {
        id: secondValueText
        objectName: root.objectName + ".second"
        textFormat: Text.PlainText
        visible: root.hasSecond
        anchors.top: secondLabelText.bottom
        anchors.topMargin: 4
        x: root.columnWidth + 16
        width: root.columnWidth
        text: root.secondValue
        font: Theme.bodyLight
        color: Theme.colorOnSurface
        wrapMode: Text.Wrap
    }
}
