// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick

// The window's pages, bottom first; the top one is shown and has the keyboard
// focus inside the stack. A page is made from its file and properties when it
// is first shown or asked for (get), and destroyed once it has left the
// stack. A change slides the new top page in over the old one: from the
// right going forward, from the left going back (mirrored for right-to-left
// languages).
//
// Qt Quick alone: the window and the first page load no Qt Quick Controls;
// the pages that use them load them when first shown.
FocusScope {
    id: view

    // The number of pages, the one shown, and whether a slide is running.
    readonly property int depth: d.entries.length
    readonly property Item currentItem: d.current
    readonly property bool busy: slide.running
    // Length of a slide in milliseconds.
    property int slideDuration: 400

    // A page was made: `id` as given to change(), the page item.
    signal pageMade(string id, Item page)

    // The page at `index` (0 is the bottom), made now if it was not yet.
    function get(index) {
        return index >= 0 && index < d.entries.length ? d.load(d.entries[index]) : null
    }

    // Keeps the bottom `kept` pages and puts `pages` ({id, url, properties}) on
    // top of them. New pages slide in going forward; where only pages were
    // taken off, the page under them slides in going back. `animated` false
    // shows the new top page at once.
    function change(kept, pages, animated) {
        d.finishSlide()
        const keep = Math.max(0, Math.min(kept, d.entries.length))
        const leaving = d.entries.slice(keep)
        const entries = d.entries.slice(0, keep)
        for (const page of pages)
            entries.push({ id: page.id, url: page.url, properties: page.properties || {}, item: null })
        d.entries = entries
        d.show(pages.length > 0 ? 1 : -1, animated, leaving)
    }

    QtObject {
        id: d

        // {id, url, properties, item}: item is null until the page is made.
        property var entries: []
        property Item current: null
        // Pages off the stack that the running slide still shows.
        property var dropped: []

        function load(entry) {
            if (entry.item)
                return entry.item
            const component = Qt.createComponent(entry.url)
            if (component.status !== Component.Ready) {
                console.warn("PageStack: " + entry.url + " could not be loaded: " + component.errorString())
                return null
            }
            const item = component.createObject(view, Object.assign({ visible: false }, entry.properties))
            if (!item) {
                console.warn("PageStack: " + entry.url + " could not be made: " + component.errorString())
                return null
            }
            item.width = Qt.binding(() => view.width)
            item.height = Qt.binding(() => view.height)
            entry.item = item
            view.pageMade(entry.id || "", item)
            return item
        }

        function show(direction, animated, leavingEntries) {
            const old = current
            const top = entries.length > 0 ? load(entries[entries.length - 1]) : null
            const gone = []
            for (const entry of leavingEntries) {
                if (entry.item)
                    gone.push(entry.item)
            }
            if (top === old) {
                release(gone)
                return
            }
            current = top
            if (top) {
                top.x = 0
                top.visible = true
                top.focus = true
            }
            if (animated && old && top && view.width > 0) {
                const sign = (view.LayoutMirroring.enabled ? -1 : 1) * direction
                slide.entering = top
                slide.leaving = old
                dropped = gone
                enterX.from = sign * view.width
                enterX.to = 0
                leaveX.from = 0
                leaveX.to = -sign * view.width
                slide.start()
            } else {
                if (old)
                    old.visible = false
                release(gone)
            }
        }

        // The end of a slide: the page it took away is hidden, and destroyed
        // if it left the stack. (The test of `dropped` looks redundant, as
        // release() hides what it destroys, but without it Qt 6.4's
        // qmlcachegen crashes on this function.)
        function settle() {
            const leaving = slide.leaving
            slide.entering = null
            slide.leaving = null
            if (leaving && dropped.indexOf(leaving) < 0) {
                leaving.visible = false
                leaving.x = 0
            }
            const gone = dropped
            dropped = []
            release(gone)
        }

        function finishSlide() {
            if (slide.running)
                slide.complete()
            if (slide.leaving || dropped.length > 0)
                settle()
        }

        // Pages off the stack leave the scene at once (nothing of them is
        // drawn or takes input) and are destroyed when the event loop is next
        // free.
        function release(items) {
            for (const item of items) {
                if (item && item !== current) {
                    item.visible = false
                    item.parent = null
                    item.destroy()
                }
            }
        }
    }

    ParallelAnimation {
        id: slide
        property Item entering: null
        property Item leaving: null
        NumberAnimation {
            id: enterX
            target: slide.entering
            property: "x"
            duration: view.slideDuration
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            id: leaveX
            target: slide.leaving
            property: "x"
            duration: view.slideDuration
            easing.type: Easing.OutCubic
        }
        onFinished: d.settle()
    }
}
