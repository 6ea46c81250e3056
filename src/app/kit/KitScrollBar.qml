// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The scroll bar of a list or page that scrolls inside itself, as desktop
// lists show theirs: at the right edge of `flickable` whenever its content
// is taller than it, so that rows cut off at the edge are seen to go on.
// Dragging the thumb scrolls, a click beside it moves a page. The content
// keeps out of its way by leaving `room` free at its right.
//
//     ListView { id: list; ... delegate: Row { width: list.width - bar.room } }
//     KitScrollBar { id: bar; flickable: list }
Item {
    id: root
    property Flickable flickable: null
    // The scroll range of the flickable (its margins included).
    readonly property real start: flickable ? flickable.originY - flickable.topMargin : 0
    readonly property real range: flickable
        ? Math.max(0, flickable.contentHeight + flickable.topMargin + flickable.bottomMargin - flickable.height) : 0
    readonly property bool scrolls: range > 0.5
    // The width the content leaves free for the bar (none while it is hidden).
    readonly property real room: scrolls ? width + 4 : 0

    readonly property real thumbHeight: flickable
        ? Math.min(height, Math.max(32, height * flickable.height / (flickable.height + range))) : 0
    readonly property real position: scrolls ? Math.min(1, Math.max(0, (flickable.contentY - start) / range)) : 0

    // On the flickable itself, not on its content: the bar stays in place.
    parent: flickable
    visible: scrolls && flickable !== null && flickable.visible
    z: 10
    width: 8
    height: parent ? parent.height : 0
    x: parent ? parent.width - width : 0

    function scrollTo(fraction) {
        flickable.contentY = root.start + Math.min(1, Math.max(0, fraction)) * root.range
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.lightGrey
        opacity: 0.6
    }
    Rectangle {
        objectName: "scrollThumb"
        width: parent.width
        y: root.position * (root.height - root.thumbHeight)
        height: root.thumbHeight
        radius: width / 2
        color: drag.pressed || drag.containsMouse ? Theme.colorOnSurface : Theme.grey
    }
    MouseArea {
        id: drag
        objectName: "scrollBar"
        anchors.fill: parent
        hoverEnabled: true
        property real grab: -1 // where the thumb was taken, from its top; -1: not on the thumb
        onPressed: (mouse) => {
            const top = root.position * (root.height - root.thumbHeight)
            if (mouse.y >= top && mouse.y <= top + root.thumbHeight) {
                grab = mouse.y - top
            } else {
                grab = -1
                // A page towards the click.
                const page = root.flickable.height / Math.max(1, root.range)
                root.scrollTo(root.position + (mouse.y < top ? -page : page))
            }
        }
        onPositionChanged: (mouse) => {
            if (pressed && grab >= 0 && root.height > root.thumbHeight)
                root.scrollTo((mouse.y - grab) / (root.height - root.thumbHeight))
        }
        onReleased: grab = -1
    }
}
