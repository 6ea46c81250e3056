// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The remotes of the memory under edit as cards 12 apart (no gap after the
// last), in the model's order. A tap goes to the model, which ticks the row
// in selection mode or opens it (an openable list); where rows do not react
// they are inert. Rows are "<rowPrefix>.row.<code>".
Item {
    id: root
    property MemoryConfigurationRemotesListModel model: null
    property string rowPrefix: "remotes"

    // A size of its own: a layout that holds it sizes it from the start.
    implicitWidth: 320
    implicitHeight: rows.implicitHeight

    Column {
        id: rows
        width: root.width
        spacing: 12

        Repeater {
            model: root.model
            MemoryConfigurationRemoteCard {
                required property int index
                required property string code
                // Filled from the model's roles of the same names.
                required title
                required isVirtual
                required selected
                objectName: root.rowPrefix + ".row." + code
                width: rows.width
                selectionMode: root.model ? root.model.selectionMode : false
                tapAction: root.model && root.model.rowsReact ? function () { root.model.tap(index) } : null
            }
        }
    }
}
