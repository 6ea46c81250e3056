// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The main menu, a full-height brand-red sheet on the page stack (the shell
// pushes it for KitNavigation.showMenu()). Its back control closes it.
Rectangle {
    id: root
    color: Theme.primary

    CustomMenuController { id: controller }

    // Escape and Alt+Left close the menu, as its back control does.
    function goBack() { frame.goBack() }

    BaseSecondaryScreen {
        id: frame
        anchors.fill: parent
        color: "transparent"
        showBack: true
        onBrandColor: true
        headingTitle: Tr.tr("core.presentation.widgets.custom_menu.title")
        headingSubtitle: Tr.tr("core.presentation.widgets.custom_menu.subtitle")

        ActionList {
            objectName: "menuList"
            width: parent.width
            menu: controller.entries
            menuIconColor: Theme.colorOnSurface
            onChosen: key => controller.chooseKey(key)
        }
    }
}
