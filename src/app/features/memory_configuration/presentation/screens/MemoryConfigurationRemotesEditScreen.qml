import QtQuick
import QtQuick.Layouts
import OrvApp

// One remote of the memory under edit: its name and the channel of its
// first button (chosen on the association page). Save puts it back into the
// working copy; back drops the changes.
BaseSecondaryScreen {
    id: page
    objectName: "memoryConfigurationRemotesEdit"
    required property var remote

    readonly property MemoryConfigurationRemoteEditController controller:
        MemoryConfigurationRemoteEditController { remote: page.remote }
    readonly property var viewState: controller.state

    headingTitle: Tr.tr("features.memory_configuration.presentation.screens.remotes.edit.title")
    trailing: Component {
        CustomActionButton {
            objectName: "memoryConfigurationRemotesEdit.save"
            text: Tr.tr("miscellaneous.buttons.save")
            pressAction: function () {
                if (form.validate())
                    page.controller.save(form.values())
            }
        }
    }

    Connections {
        target: page.controller
        function onDone() { App.router.back() }
    }

    KitForm {
        id: form
        anchors.fill: parent

        Flickable {
            anchors.fill: parent
            contentHeight: fields.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: fields
                width: parent.width
                spacing: 12

                LabeledField {
                    Layout.fillWidth: true
                    label: Tr.tr("models.remote.name")
                    CustomTextField {
                        objectName: "memoryConfigurationRemotesEdit.name"
                        name: "name"
                        initialValue: page.viewState.name
                        autofocus: page.viewState.name === ""
                        validator: text => page.controller.fieldError("name", form.values())
                    }
                }
                LabeledField {
                    Layout.fillWidth: true
                    label: Tr.tr("models.remote.code")
                    CustomTextField {
                        objectName: "memoryConfigurationRemotesEdit.code"
                        name: "code"
                        initialValue: page.viewState.code
                        readOnly: true
                    }
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: Tr.tr("miscellaneous.forms.note")
                    font: Theme.captionLight
                    color: Theme.grey
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    visible: page.viewState.hasButton
                    textFormat: Text.PlainText
                    text: Tr.tr("features.memory_configuration.presentation.screens.remotes.edit.subtitle.buttons_association")
                    font: Theme.bodyHeavy
                    color: Theme.grey
                    wrapMode: Text.Wrap
                }
                RemoteButtonConfigurationCard {
                    objectName: "memoryConfigurationRemotesEdit.button"
                    Layout.fillWidth: true
                    visible: page.viewState.hasButton
                    buttonNumber: page.viewState.buttonNumber
                    channelNumber: page.viewState.channelNumber
                    tapAction: function () {
                        App.router.navigateForResult("RemoteButtonAssociationRoute",
                                                     { buttonNumber: page.viewState.buttonNumber,
                                                       channelNumber: page.viewState.channelNumber },
                                                     function (channel) {
                                                         if (typeof channel === "number")
                                                             page.controller.chooseChannel(channel)
                                                     })
                    }
                }
            }
        }
    }
}
