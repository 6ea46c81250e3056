import QtQuick
import OrvApp

// The signed-in user's saved memories, searched by name; a card opens the
// memory's detail page.
BaseRecordListScreen {
    id: page
    objectName: "memoriesList"

    MemoriesListCubit { id: machine }

    title: Tr.tr("features.memories.presentation.screens.list.title")
    list: machine
    detailRoute: "MemoriesDetailRoute"
    rowDelegate: Component {
        MemoriesMemoryCard {
            property var rowData
            property int rowIndex
            objectName: "memoriesList.row." + (rowData ? rowData.recordId : "")
            title: rowData ? rowData.name : ""
            subtitle: rowData ? rowData.typeText : ""
            address: rowData ? rowData.address : ""
            tapAction: function () { page.openDetail(rowData.recordId) }
        }
    }
}
