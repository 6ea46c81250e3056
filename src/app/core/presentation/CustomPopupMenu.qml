import QtQuick
import QtQuick.Controls.Basic
import OrvApp

// A three-dot button opening a menu under it; items: [{ icon, label, tapAction, objectName }].
Item {
    id: root
    property var items: []
    implicitWidth: 24
    implicitHeight: 24

    function open() { menu.popup(root, 0, root.height) }

    KitIcon { anchors.fill: parent; name: "more_vert"; color: Theme.colorOnSurface }
    KitTapArea { objectName: "popupMenuButton"; anchors.fill: parent; radius: 12; onTapped: root.open() }

    Menu {
        id: menu
        objectName: "popupMenu"
        padding: 0
        background: Rectangle {
            implicitWidth: 200
            radius: 16
            color: Theme.surface
            border.width: 1
            border.color: Theme.lightGrey
        }
        Repeater {
            model: root.items
            MenuItem {
                required property var modelData
                objectName: modelData.objectName || ""
                height: 48
                leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
                background: Rectangle { radius: 16; color: parent.down ? Theme.lightGrey : "transparent" }
                contentItem: Row {
                    spacing: 12
                    KitIcon { name: modelData.icon || "wrench"; width: 24; height: 24; color: "black"; anchors.verticalCenter: parent.verticalCenter }
                    Text { textFormat: Text.PlainText; text: modelData.label; font: Theme.subheaderLight; color: Theme.colorOnSurface; anchors.verticalCenter: parent.verticalCenter }
                }
                onTriggered: if (typeof modelData.tapAction === "function") modelData.tapAction()
            }
        }
    }
}
