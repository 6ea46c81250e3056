import QtQuick
import QtQuick.Controls
import OrvApp

// The application window. The router (C++) owns the page stack; the
// StackView only mirrors it: after each change the pages that are still the
// same stay, the rest is pushed, popped or replaced.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: App.title
    width: 420
    height: 820
    visible: true
    // The application's light theme.
    color: Theme.surface
    font.family: Theme.fontFamily
    palette.highlight: Theme.primary
    palette.window: Theme.surface
    palette.base: Theme.surface

    // Router page ids of the StackView's items, bottom first.
    property var shownIds: []
    // Page transitions (the screen tests and pictures switch them off).
    property bool transitions: true
    readonly property int stackOperation: transitions ? StackView.Transition : StackView.Immediate

    function syncStack() {
        const pages = App.router.pages()
        let prefix = 0
        while (prefix < shownIds.length && prefix < pages.length && shownIds[prefix] === pages[prefix].id)
            ++prefix
        const rest = []
        for (let i = prefix; i < pages.length; ++i) {
            rest.push(pages[i].url)
            rest.push(pages[i].properties)
        }
        if (prefix === stack.depth) {
            if (rest.length > 0)
                stack.push(rest, stackOperation)
        } else if (rest.length === 0) {
            if (prefix === 0)
                stack.clear(stackOperation)
            else
                stack.pop(stack.get(prefix - 1, StackView.ForceLoad), stackOperation)
        } else if (prefix === 0) {
            stack.replace(null, rest, stackOperation)
        } else {
            stack.pop(stack.get(prefix - 1, StackView.ForceLoad), StackView.Immediate)
            stack.push(rest, stackOperation)
        }
        shownIds = pages.map(p => p.id)
    }

    // Object names of the shown pages, bottom first (diagnostics and tests).
    function pageNames() {
        const names = []
        for (let i = 0; i < stack.depth; ++i)
            names.push(stack.get(i, StackView.ForceLoad).objectName)
        return names
    }

    // Keyboard focus goes where nothing else takes the tap.
    Item {
        id: focusSink
        objectName: "focusSink"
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

    StackView {
        id: stack
        objectName: "routerStack"
        anchors.fill: parent
    }

    // Toasts, confirmation dialogs and PIN sheets, above every page.
    AppOverlay {
        id: overlay
        objectName: "appOverlay"
        anchors.fill: parent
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
