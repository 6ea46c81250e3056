// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// Frame of a top-level list of stored records (saved configurations, saved
// memories): the red app bar with the menu, a search field, and the endless
// list of the screen's SearchPagedList, rows 16 apart. Pulling the list down
// reloads it; a row opens its detail page with openDetail(id) (the list's
// machine names the route), and the list loads again from the first page
// when that page goes.
BasePrimaryScreen {
    id: root
    required property SearchPagedList list
    // A row, from the row gadget's named roles (`required property` values);
    // it sets `width: rowWidth`.
    property Component rowDelegate: null
    readonly property real rowWidth: paged.rowWidth

    function openDetail(recordId) {
        root.list.openDetail(recordId)
    }

    SearchField {
        id: search
        objectName: root.objectName + ".search"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        label: Tr.tr("miscellaneous.texts.search")
        changeAction: function (text) { root.list.searchText = text }
        editingCompleteAction: function () { root.list.submitSearch() }
    }
    StandardPagedListView {
        id: paged
        objectName: root.objectName + ".list"
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: parent.bottom; topMargin: 8 }
        pagedModel: root.list.records
        delegate: root.rowDelegate
        spacing: 16
        emptyText: Tr.tr("miscellaneous.lists.no_items_found")
        retryAction: function () { root.list.refresh() }
        listView.topMargin: 8
        listView.bottomMargin: 16
        listView.leftMargin: 16
        listView.rightMargin: 16
    }
    Connections {
        target: paged.listView
        // Pulled down past the top and let go: load again.
        function onDragEnded() {
            if (paged.listView.verticalOvershoot < -64)
                root.list.refresh()
        }
    }
}
