import QtQuick
import QtQuick.Layouts
import OrvApp

// The entry of the memory workflows for one device: create a new memory
// (not over the cloud relay) or edit a stored one. The page owns the
// workflow's orchestrator; every later page borrows it.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationOperationChoice"
    required property string deviceId
    required property var connectionType
    required property bool isConnected

    readonly property MemoryConfigurationOperationChoiceController controller:
        MemoryConfigurationOperationChoiceController {
            deviceId: page.deviceId
            connectionType: page.connectionType
            isConnected: page.isConnected
        }

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.operation_choice.title")
    headingSubtitle: Tr.tr("features.memory_configuration.presentation.screens.operation_choice.subtitle")

    Connections {
        target: page.controller
        function onNavigate(route, args) { App.router.navigate(route, args) }
    }

    ColumnLayout {
        width: parent.width
        spacing: 16
        MemoryConfigurationOperationChoiceCard {
            objectName: "memoryConfigurationOperationChoice.create"
            Layout.fillWidth: true
            visible: page.controller.state.canCreate
            icon: "add"
            title: Tr.tr("features.memory_configuration.presentation.screens.operation_choice.button.create")
            tapAction: function () { page.controller.create() }
        }
        MemoryConfigurationOperationChoiceCard {
            objectName: "memoryConfigurationOperationChoice.edit"
            Layout.fillWidth: true
            icon: "edit"
            title: Tr.tr("features.memory_configuration.presentation.screens.operation_choice.button.edit")
            tapAction: function () { page.controller.edit() }
        }
    }
}
