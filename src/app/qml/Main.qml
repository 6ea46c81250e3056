// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The application window. The router (C++) owns the page stack; the window's
// PageStack only mirrors it: after each change the pages that are still the
// same stay, the rest is taken off and the new ones put on.
//
// Qt Quick alone, like the first pages: Qt Quick Controls (about a third of a
// bare Controls window's start) is loaded by the first page that uses it,
// and read on the loader thread once the first frame is drawn.
Window {
    id: window
    objectName: "mainWindow"
    title: App.title
    // The frame comes from WindowFrame (platform/window_size) before the
    // window is first shown: the saved one, or on the first start one that
    // fits the screen. This size is for where nothing places the window
    // (tests, pictures).
    width: 420
    height: 820
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    // The application's light theme.
    // The controls' text is the application's default font (ThemeFonts).
    color: Theme.surface
    palette.highlight: Theme.primary
    palette.window: Theme.surface
    palette.base: Theme.surface

    // Router page ids of the stack's pages, bottom first.
    property var shownIds: []
    // Page transitions (the screen tests and pictures switch them off).
    property bool transitions: true

    function syncStack() {
        const pages = App.router.pages()
        let prefix = 0
        while (prefix < shownIds.length && prefix < pages.length && shownIds[prefix] === pages[prefix].id)
            ++prefix
        // A page that only stands in while the start waits (the splash): the
        // page that takes its place is no step the user took, so it is shown
        // at once, without a slide.
        const top = stack.currentItem
        const standInLeaves = prefix === 0 && stack.depth === 1 && top !== null && top.standsIn === true
        stack.change(prefix, pages.slice(prefix), transitions && !standInLeaves)
        shownIds = pages.map(p => p.id)
    }

    // Object names of the shown pages, bottom first (diagnostics and tests).
    function pageNames() {
        const names = []
        for (let i = 0; i < stack.depth; ++i) {
            const page = stack.get(i)
            names.push(page ? page.objectName : "")
        }
        return names
    }

    // What the page's back control does (nothing while a page refuses back,
    // or where the page shows none). Escape, Alt+Left, the Back key and the
    // mouse's back button; an open dialog or sheet takes Escape first.
    function goBack() {
        const page = stack.currentItem
        if (!KitNavigation.backRefused() && page && typeof page.goBack === "function")
            page.goBack()
    }
    Shortcut {
        objectName: "backShortcut"
        sequences: ["Esc", "Alt+Left", "Back"]
        onActivated: window.goBack()
    }

    // Keys no control took: scrolling the page.
    function pageKey(event) {
        const command = KitKeys.command(event.key, event.modifiers)
        if (command !== KitKeys.None && command !== KitKeys.Back)
            event.accepted = KitKeys.scroll(stack.currentItem, window.activeFocusItem, command)
    }
    // The field that takes the keyboard focus (Tab) is scrolled into view.
    onActiveFocusItemChanged: KitKeys.reveal(activeFocusItem)

    // Keyboard focus goes where nothing else takes the tap.
    Item {
        id: focusSink
        objectName: "focusSink"
        focus: true
        Keys.onPressed: (event) => window.pageKey(event)
    }

    // A wheel turn beside the page's column (where nothing scrolls) scrolls
    // the page's list.
    MouseArea {
        objectName: "wheelArea"
        anchors.fill: parent
        acceptedButtons: KitKeys.noButton
        onWheel: (wheel) => { wheel.accepted = KitKeys.wheel(stack.currentItem, wheel.angleDelta.y) }
    }

    // Watches every press above the pages without taking it: a press outside
    // the item that has the keyboard focus takes the focus away, then goes on
    // to whatever is under it.
    MouseArea {
        objectName: "focusRelease"
        anchors.fill: parent
        z: 2000
        propagateComposedEvents: true
        onPressed: (mouse) => {
            const focused = window.activeFocusItem
            if (focused && focused !== focusSink && focused !== window.contentItem) {
                const point = focused.mapFromItem(this, mouse.x, mouse.y)
                if (!focused.contains(point))
                    focusSink.forceActiveFocus()
            }
            mouse.accepted = false
        }
    }

    // Toasts lie over the page and never move it (AppOverlay).
    PageStack {
        id: stack
        objectName: "routerStack"
        anchors.fill: parent
        Keys.onPressed: (event) => window.pageKey(event)
        // The router tells the page's machine when the page shows and hides,
        // and carries its navigation.
        onPageMade: (id, page) => App.router.attach(id, page.machine || null)
    }

    MouseArea {
        objectName: "mouseBack"
        anchors.fill: parent
        z: 2001
        acceptedButtons: KitKeys.backButton
        onClicked: window.goBack()
    }

    // Toasts, confirmation dialogs and PIN sheets, above every page.
    AppOverlay {
        id: overlay
        objectName: "appOverlay"
        anchors.fill: parent
        page: stack.currentItem
    }

    Connections {
        target: App.router
        function onStackChanged() { window.syncStack() }
    }

    Connections {
        target: App
        function onRaiseRequested() {
            window.show()
            window.raise()
            window.requestActivate()
        }
    }

    Component.onCompleted: syncStack()
}
