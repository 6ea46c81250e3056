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

    readonly property MemoryConfigurationMemoryTypeSelectorController controller:
        MemoryConfigurationMemoryTypeSelectorController {
            selectedId: root.selectedId
            onChosen: memoryType => root.chosen(memoryType)
        }

    implicitWidth: 320
    implicitHeight: root.controller.state.status === ScreenStatus.Failure ? retry.implicitHeight
                  : root.controller.state.status === ScreenStatus.Success ? chips.implicitHeight : 24

    Component.onCompleted: controller.load()

    KitSpinner {
        anchors.centerIn: parent
        visible: root.controller.state.status === ScreenStatus.Loading || root.controller.state.status === ScreenStatus.Initial
        width: 16; height: 16
        strokeWidth: 2
    }
    RetryError {
        id: retry
        objectName: root.rowPrefix + ".retry"
        width: parent.width
        visible: root.controller.state.status === ScreenStatus.Failure
        text: root.controller.state.errorText
        retryAction: function () { root.controller.load() }
    }
    Flickable {
        id: chips
        anchors.fill: parent
        visible: root.controller.state.status === ScreenStatus.Success
        implicitHeight: chipRow.implicitHeight
        contentWidth: chipRow.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chipRow
            spacing: 8
            Repeater {
                model: root.controller.types
                MemoryConfigurationMemoryTypeSelectorChip {
                    required property int index
                    required size
                    required type
                    required selected
                    objectName: root.rowPrefix + ".chip." + size
                    tapAction: function () { root.controller.choose(index) }
                }
            }
        }
    }
}
