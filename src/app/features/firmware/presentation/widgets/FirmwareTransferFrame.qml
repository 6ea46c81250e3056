import QtQuick
import QtQuick.Controls
import OrvApp

// The frame of the download and upload pages: the heading over the progress
// ring while the transfer runs (back refused), the retry panel after a failure.
Item {
    id: root
    property FirmwareTransferController controller: null
    property string headingTitle: ""
    property string headingSubtitle: ""
    property string objectPrefix: "firmware"
    readonly property bool failed: controller && controller.state.status === ScreenStatus.Failure
    // The page has left the stack (replaced by the next page): its hold goes.
    property bool leftStack: false
    StackView.onRemoved: root.leftStack = true

    function leave() {
        if (root.controller && !root.controller.state.holding)
            KitNavigation.pop()
    }

    BaseLoadingScreen {
        objectName: root.objectPrefix + ".progress"
        anchors.fill: parent
        visible: !root.failed
        headingTitle: root.headingTitle
        headingSubtitle: root.headingSubtitle
        indeterminate: false
        value: root.controller ? root.controller.state.progressValue : 0
        percentage: root.controller ? root.controller.state.progress : 0
        backAction: root.leave
    }
    BaseSecondaryScreen {
        anchors.fill: parent
        visible: root.failed
        backAction: root.leave
        RetryError {
            objectName: root.objectPrefix + ".retry"
            anchors.centerIn: parent
            width: parent.width
            text: root.controller ? root.controller.state.errorText : ""
            retryAction: function () { root.controller.retry() }
        }
    }
}
