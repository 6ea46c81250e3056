import QtQuick
import QtQuick.Controls
import OrvApp

// A deeper firmware folder under its breadcrumb, with the workflow's state
// machine it was handed.
BaseSecondaryScreen {
    id: page
    objectName: "firmwareSubList"
    required property string dir
    required property FirmwareOrchestratorBloc orchestratorBloc

    headingTitle: Tr.tr("features.firmware.presentation.screens.sub_list.title")
    breadcrumb: controller.state.breadcrumb

    FirmwareSubListController {
        id: controller
        dir: page.dir
        orchestratorBloc: page.orchestratorBloc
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
        objectPrefix: "firmwareSubList"
        controller: controller
    }
}
