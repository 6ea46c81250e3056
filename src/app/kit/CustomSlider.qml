// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import OrvApp

// A slider between labelled min and max columns. Each move reports the
// position truncated towards zero.
RowLayout {
    id: root
    property int minimum: 0
    property int maximum: 100
    property int value: 0
    property var changeAction: null
    readonly property alias slider: slider
    spacing: 8

    // Whole number a slider position stands for.
    function report(position) {
        const v = Math.trunc(position)
        if (typeof changeAction === "function")
            changeAction(v)
        return v
    }

    Column {
        spacing: 4
        Text { textFormat: Text.PlainText; text: Tr.tr("miscellaneous.texts.min"); font: Theme.captionLight; color: Theme.grey; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; text: root.minimum; font: Theme.subheaderLight; color: Theme.colorOnSurface; anchors.horizontalCenter: parent.horizontalCenter }
    }
    Slider {
        id: slider
        objectName: "slider"
        Layout.fillWidth: true
        from: root.minimum
        to: root.maximum
        value: root.value
        stepSize: 0
        background: Item {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - 2
            width: slider.availableWidth
            height: 4
            Rectangle { anchors.fill: parent; radius: 2; color: Theme.paleRed }
            Rectangle { width: slider.visualPosition * parent.width; height: parent.height; radius: 2; color: Theme.primary }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 20; height: 20; radius: 10
            color: Theme.primary
        }
        onMoved: root.report(value)
    }
    Column {
        spacing: 4
        Text { textFormat: Text.PlainText; text: Tr.tr("miscellaneous.texts.max"); font: Theme.captionLight; color: Theme.grey; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; text: root.maximum; font: Theme.subheaderLight; color: Theme.colorOnSurface; anchors.horizontalCenter: parent.horizontalCenter }
    }
}
