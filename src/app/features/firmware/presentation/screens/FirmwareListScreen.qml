import QtQuick
import QtQuick.Controls
import OrvApp

// The top firmware folder and what the board runs. This page owns the
// workflow's state machine (made by its controller, disposed of when the page
// goes; a transfer still running then ends by itself).
BaseSecondaryScreen {
    id: page
    objectName: "firmwareList"
    required property var connectionType
    required property string deviceId

    headingTitle: Tr.tr("features.firmware.presentation.screens.list.title")
    headingSubtitle: Tr.tr("features.firmware.presentation.screens.list.subtitle")

    FirmwareListController {
        id: controller
        connectionType: page.connectionType
        deviceId: page.deviceId
    }
    Connections {
        target: controller
        function onNavigate(route, args) { App.router.navigate(route, args) }
    }
    // Back from a download or upload: the files and the board's name may have
    // changed. Only once the page stays in view: while the page above it is
    // replaced (download by upload by detail) it is current for a moment.
    StackView.onActivated: backInView.restart()
    Timer {
        id: backInView
        interval: 0
        onTriggered: if (page.StackView.status === StackView.Active) controller.backInView()
    }
    Component.onCompleted: controller.open()

    FirmwareBrowserBody {
        anchors.fill: parent
        objectPrefix: "firmwareList"
        controller: controller
    }
}
