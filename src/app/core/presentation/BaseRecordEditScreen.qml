import QtQuick
import QtQuick.Layouts
import OrvApp

// Frame of the edit page of one stored record: loads it by `recordId` when
// the page shows, shows the spinner, the retry panel or the form (this
// frame's children, LabeledFields 16 apart in a scrolling column), and the
// save button in the app bar. Save checks the form and hands its values to
// the edit machine; after a save the page says so and pops with
// {"refresh": true}; a failure shows a toast and keeps the form as typed.
BaseSecondaryScreen {
    id: root
    // The edit machine (a RecordEditBloc with its `loader`).
    property RecordEditBloc editor: null
    property int recordId: 0
    // The success toast's message (translated).
    property string savedMessage: ""
    readonly property alias form: form
    default property alias fields: fieldColumn.data

    trailing: Component {
        CustomActionButton {
            objectName: root.objectName + ".save"
            text: Tr.tr("miscellaneous.buttons.save")
            color: Theme.primary
            loading: root.editor.state.loading
            pressAction: root.editor.canSave ? function () {
                if (form.validate())
                    root.editor.save(form.values())
            } : null
        }
    }

    Timer { interval: 0; running: true; onTriggered: root.editor.loader.load(root.recordId) }

    Connections {
        target: root.editor
        function onFailed() { CustomToast.showFailure(root.editor.state.errorText, root.editor.state.isWarning) }
        function onStateChanged() {
            if (root.editor.state.status === ScreenStatus.Success) {
                CustomToast.showSuccess(root.savedMessage)
                App.router.back(root.editor.savedResult)
            }
        }
    }

    RecordLoadView {
        anchors.fill: parent
        loadState: root.editor ? root.editor.loader.state : null
        retryAction: function () { root.editor.loader.retry() }

        Flickable {
            anchors.fill: parent
            contentHeight: form.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            KitForm {
                id: form
                width: parent.width
                ColumnLayout {
                    id: fieldColumn
                    width: parent.width
                    spacing: 16
                }
            }
        }
    }
}
