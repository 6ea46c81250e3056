import QtQuick
import OrvApp

// The signed-in user's saved board configurations, searched by name; a card
// opens the configuration's detail page.
BaseRecordListScreen {
    id: page
    objectName: "controlBoardsEntriesList"

    ControlBoardsEntriesList { id: machine }

    title: Tr.tr("features.control_boards_entries.presentation.screens.list.title")
    list: machine
    detailRoute: "ControlBoardsEntriesDetailRoute"
    rowDelegate: Component {
        ControlBoardCard {
            property var rowData
            property int rowIndex
            objectName: "controlBoardsEntriesList.row." + (rowData ? rowData.id : "")
            name: rowData ? rowData.name : ""
            subtitle: rowData ? rowData.modelName : ""
            address: rowData ? rowData.address : ""
            tapAction: function () { page.openDetail(rowData.id) }
        }
    }
}
