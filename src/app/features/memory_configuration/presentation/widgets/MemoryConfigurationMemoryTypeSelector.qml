// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The stored memory types as chips 8 apart, scrolling sideways, the one of
// `selectedId` marked; a small spinner while loading, the retry panel after
// a failed load. `chosen(memoryType)` reports another type.
Item {
    id: root
    property var selectedId: -1
    property string rowPrefix: "memoryType"
    signal chosen(var memoryType)

    readonly property MemoryTypeSelectorCubit machine:
        MemoryTypeSelectorCubit {
            selectedId: root.selectedId
            onChosen: memoryType => root.chosen(memoryType)
        }

    implicitWidth: 320
    implicitHeight: root.machine.state.status === ScreenStatus.Failure ? retry.implicitHeight
                  : root.machine.state.status === ScreenStatus.Success ? chips.implicitHeight : 24

    Component.onCompleted: machine.load()

    KitSpinner {
        anchors.centerIn: parent
        visible: root.machine.state.status === ScreenStatus.Loading || root.machine.state.status === ScreenStatus.Initial
        width: 16; height: 16
        strokeWidth: 2
    }
    RetryError {
        id: retry
        objectName: root.rowPrefix + ".retry"
        width: parent.width
        visible: root.machine.state.status === ScreenStatus.Failure
        text: root.machine.state.errorText
        retryAction: function () { root.machine.load() }
    }
    Flickable {
        id: chips
        anchors.fill: parent
        visible: root.machine.state.status === ScreenStatus.Success
        implicitHeight: chipRow.implicitHeight
        contentWidth: chipRow.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chipRow
            spacing: 8
            Repeater {
                model: root.machine.types
                MemoryConfigurationMemoryTypeSelectorChip {
                    required property int index
                    required size
                    required typeKey
                    required selected
                    objectName: root.rowPrefix + ".chip." + size
                    tapAction: function () { root.machine.choose(index) }
                }
            }
        }
    }
}
