// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// App bar of the top-level screens: brand red, 76 high, bottom-right corner
// rounded 32, title in headlineHeavy white (2 lines at most), and the menu
// button that opens the navigation menu. The red spans the window; the back
// arrow, the title and the menu button keep to the page's column (given as
// `columnLeft` and `columnWidth`), so that on a wide window they stand over
// the content they belong to.
Item {
    id: root
    // Toasts never cover the app bar (the menu, Back).
    readonly property bool keepClearOfToasts: true
    property string title
    property bool automaticallyImplyLeading: true
    readonly property bool backShown: automaticallyImplyLeading && KitNavigation.canPop
    // The page's column, in this bar's coordinates (default: the whole bar).
    property real columnLeft: 0
    property real columnWidth: width
    // The band of the row: the column and up to 16 beside it on each side
    // (as much as the window has), so that the title lines up with the
    // column's edge and the menu button ends on it.
    readonly property real bandLeft: Math.max(0, columnLeft - 16)
    readonly property real bandRight: Math.min(width, columnLeft + columnWidth + 16)

    implicitHeight: 76
    implicitWidth: 320

    RoundedBox {
        anchors.fill: parent
        fillColor: Theme.primary
        bottomRightRadius: 32
    }
    RowLayout {
        // The back arrow's round target starts at the column's edge, or 4
        // from the window's where the column touches it; the title 16 in.
        readonly property real leftInset: root.backShown ? Math.max(4, root.columnLeft - root.bandLeft) : 16
        x: root.bandLeft + leftInset
        width: Math.max(0, root.bandRight - x)
        height: parent.height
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
