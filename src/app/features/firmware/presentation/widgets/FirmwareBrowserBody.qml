import QtQuick
import QtQuick.Layouts
import OrvApp

// The body of a firmware browser page, as its controller's state says: the
// retry panel, a spinner, or the status card (list page) and the folder's
// entries.
Item {
    id: root
    property var controller: null
    property string objectPrefix: "firmware"
    readonly property int status: controller ? controller.state.status : ScreenStatus.Initial

    RetryError {
        objectName: root.objectPrefix + ".retry"
        anchors.centerIn: parent
        width: parent.width
        visible: root.status === ScreenStatus.Failure
        text: root.controller ? root.controller.state.errorText : ""
        retryAction: function () { root.controller.retry() }
    }
    KitSpinner {
        objectName: root.objectPrefix + ".loading"
        anchors.centerIn: parent
        width: 32; height: 32
        strokeWidth: 3
        visible: root.status === ScreenStatus.Loading
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 16
        visible: root.status === ScreenStatus.Success || root.status === ScreenStatus.Initial
        FirmwareStatusCard {
            objectName: root.objectPrefix + ".statusCard"
            Layout.fillWidth: true
            visible: root.controller ? root.controller.state.showStatusCard : false
            available: root.controller ? root.controller.state.statusCardAvailable : false
            firmwareName: root.controller ? root.controller.state.firmwareName : ""
            tapAction: function () { root.controller.openStatusCard() }
        }
        FirmwareEntryList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            rowPrefix: root.objectPrefix
            model: root.controller ? root.controller.entries : null
            tapAction: function (row) { root.controller.openEntry(row) }
        }
    }
}
