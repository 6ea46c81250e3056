import QtQuick
import OrvApp

// The standard list of tappable rows: tiles in one column with 1-pixel
// dividers, framed by a solid or dashed border rounded 16; only the outer
// corners of the first and last tiles are rounded. An item's `objectName`
// names its tile (default "tile<index>").
Item {
    id: root
    property var items: []
    property color borderColor: Theme.lightGrey
    property bool dashed: false

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2

    Column {
        id: column
        x: 1; y: 1
        width: root.width - 2
        Repeater {
            model: root.items
            Column {
                required property int index
                required property var modelData
                width: column.width
                Rectangle {
                    visible: index > 0
                    width: parent.width; height: 1
                    color: root.borderColor
                }
                ActionListTile {
                    objectName: modelData.objectName || ("tile" + index)
                    width: parent.width
                    item: modelData
                    topRadius: index === 0 ? 15 : 0
                    bottomRadius: index === root.items.length - 1 ? 15 : 0
                }
            }
        }
    }
    RoundedBox {
        anchors.fill: parent
        strokeColor: root.dashed ? Theme.lightGrey : root.borderColor
        strokeWidth: 1
        dashed: root.dashed
        dashPattern: [8, 4]
        topLeftRadius: 16; topRightRadius: 16; bottomLeftRadius: 16; bottomRightRadius: 16
    }
}
