// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// App bar of the top-level screens: brand red, 76 high, bottom-right corner
// rounded 32, title in headlineHeavy white (2 lines at most), and the menu
// button that opens the navigation menu.
Item {
    id: root
    // Toasts never cover the app bar (the menu, Back).
    readonly property bool keepClearOfToasts: true
    property string title
    property bool automaticallyImplyLeading: true
    readonly property bool backShown: automaticallyImplyLeading && KitNavigation.canPop

    implicitHeight: 76
    implicitWidth: 320

    RoundedBox {
        anchors.fill: parent
        fillColor: Theme.primary
        bottomRightRadius: 32
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.backShown ? 4 : 16
        spacing: 8
        Item {
            visible: root.backShown
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            KitIcon { anchors.centerIn: parent; name: "arrow_back"; width: 24; height: 24; color: Theme.colorOnPrimary }
            KitTapArea { objectName: "appBarBack"; anchors.fill: parent; radius: 24; onTapped: KitNavigation.pop() }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "appBarTitle"
            Layout.fillWidth: true
            text: root.title
            font: Theme.headlineHeavy
            color: Theme.colorOnPrimary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            objectName: "menuButton"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            KitIcon { anchors.centerIn: parent; name: "menu"; width: 24; height: 24; color: Theme.colorOnPrimary }
            KitTapArea { anchors.fill: parent; radius: 24; onTapped: KitNavigation.showMenu() }
        }
        Item { Layout.preferredWidth: 16 - 8 }
    }
}
