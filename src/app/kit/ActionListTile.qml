// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// One row of an ActionList, built from an item object:
// { icon, iconColor, picture, leading: Component, leadingText, leadingTextSize, title, titleFont, titleColor, subtitle,
//   extra: Component, tapAction, trailing: Component (undefined = chevron,
//   null = none), enabled (default true) }.
Item {
    id: root
    property var item: ({})
    property real topRadius: 0
    property real bottomRadius: 0
    readonly property bool itemEnabled: item.enabled === undefined || item.enabled === true
    readonly property bool tappable: itemEnabled && typeof item.tapAction === "function"

    implicitWidth: 320
    implicitHeight: Math.max(layout.implicitHeight, 24) + 32
    opacity: itemEnabled ? 1 : 0.5

    RoundedBox {
        anchors.fill: parent
        fillColor: tap.pressed && root.tappable ? Theme.lightGrey : tap.hovered ? "#F5F6F7" : "white"
        topLeftRadius: root.topRadius; topRightRadius: root.topRadius
        bottomLeftRadius: root.bottomRadius; bottomRightRadius: root.bottomRadius
    }
    // Under the content: a trailing control (radio, switch) takes its own taps.
    KitTapArea {
        id: tap
        objectName: "tileTap"
        anchors.fill: parent
        enabled: root.tappable
        onTapped: root.item.tapAction()
        radius: Math.max(root.topRadius, root.bottomRadius); tint: false
    }
    RowLayout {
        id: layout
        anchors { fill: parent; margins: 16 }
        spacing: 0
        KitIcon {
            visible: !!root.item.icon
            name: root.item.icon || ""
            color: root.item.iconColor || Theme.colorOnSurface
            Layout.preferredWidth: 24; Layout.preferredHeight: 24
        }
        KitIcon {
            visible: !!root.item.picture
            source: root.item.picture || ""
            color: "transparent"
            Layout.preferredWidth: 24; Layout.preferredHeight: 24
        }
        Text {
            objectName: "tileLeadingText"
            visible: !!root.item.leadingText
            text: root.item.leadingText || ""
            textFormat: Text.PlainText
            font.pixelSize: root.item.leadingTextSize || 22
        }
        Loader {
            active: !!root.item.leading
            visible: active
            sourceComponent: root.item.leading || null
        }
        Item {
            visible: !!root.item.icon || !!root.item.picture || !!root.item.leading || !!root.item.leadingText
            Layout.preferredWidth: 16
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Text {
                textFormat: Text.PlainText
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: root.item.title || ""
                font: root.item.titleFont || Theme.bodyLight
                color: root.item.titleColor || Theme.colorOnSurface
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: !!root.item.subtitle
                text: root.item.subtitle || ""
                font: Theme.bodyLight
                color: Theme.colorOnSurface
                wrapMode: Text.Wrap
            }
            Loader {
                Layout.fillWidth: true
                active: !!root.item.extra
                visible: active
                sourceComponent: root.item.extra || null
            }
        }
        Item { Layout.preferredWidth: 8 }
        Loader {
            objectName: "tileTrailing"
            active: root.item.trailing !== null
            sourceComponent: root.item.trailing === undefined ? chevron : root.item.trailing
        }
    }
    Component {
        id: chevron
        KitIcon { name: "chevron_right"; width: 24; height: 24; color: Theme.primary }
    }
}
