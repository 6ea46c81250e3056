// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// The standard endless list over a PagedListModel. `delegate` builds a row
// from the row's named roles: its root declares them as `required property`
// values (and `required property int index` when it needs the row). The
// model asks for the next page itself as the rows near the end are built.
// First-page and next-page errors show the retry panel with the failure's
// text (its named cause, such as the server's error); progress shows a centred spinner; an empty list
// shows `emptyText`.
Item {
    id: root
    required property PagedListModel pagedModel
    property Component delegate: null
    property string emptyText: ""
    property var retryAction: null // default: the model retries its failed request
    property real spacing: 0
    readonly property alias listView: list
    // The width of a row: the list's, less its side margins and the scroll
    // bar's room where the right margin does not leave it.
    readonly property real rowWidth: list.width - list.leftMargin - Math.max(list.rightMargin, scrollBar.room)
    readonly property int status: pagedModel ? pagedModel.status : PagedListModel.Idle

    function retry() {
        if (typeof retryAction === "function")
            retryAction()
        else
            pagedModel.retryLastFailedRequest()
    }

    ListView {
        id: list
        objectName: "pagedList"
        anchors.fill: parent
        model: root.pagedModel
        spacing: root.spacing
        clip: true
        visible: root.status === PagedListModel.Ongoing || root.status === PagedListModel.NextPageLoading
                 || root.status === PagedListModel.NextPageError || root.status === PagedListModel.Completed
        delegate: root.delegate
        footer: Item {
            width: root.rowWidth
            height: root.status === PagedListModel.NextPageLoading ? 64
                  : root.status === PagedListModel.NextPageError ? nextError.implicitHeight + 32 : 0
            KitSpinner {
                objectName: "nextPageProgress"
                anchors.centerIn: parent
                visible: root.status === PagedListModel.NextPageLoading
                width: 36; height: 36; strokeWidth: 4
            }
            RetryError {
                id: nextError
                objectName: "nextPageError"
                anchors.centerIn: parent
                width: parent.width
                visible: root.status === PagedListModel.NextPageError
                text: root.pagedModel ? root.pagedModel.errorText : ""
                retryAction: root.retry
            }
        }
    }

    KitScrollBar { id: scrollBar; flickable: list }

    KitSpinner {
        objectName: "firstPageProgress"
        anchors.centerIn: parent
        visible: root.status === PagedListModel.FirstPageLoading || root.status === PagedListModel.Idle
        width: 36; height: 36; strokeWidth: 4
    }
    RetryError {
        objectName: "firstPageError"
        anchors.centerIn: parent
        width: parent.width
        visible: root.status === PagedListModel.FirstPageError
        text: root.pagedModel ? root.pagedModel.errorText : ""
        retryAction: root.retry
    }
    Text {
        textFormat: Text.PlainText
        objectName: "emptyText"
        anchors.centerIn: parent
        width: parent.width
        visible: root.status === PagedListModel.Empty
        text: root.emptyText
        font: Theme.subheaderLight
        color: Theme.grey
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    function _startIfIdle() {
        if (pagedModel && pagedModel.status === PagedListModel.Idle)
            pagedModel.start()
    }
    onPagedModelChanged: _startIfIdle()
    Component.onCompleted: _startIfIdle()
}
