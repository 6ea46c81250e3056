// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// Every kit component in its main states, for looking at (render_qml, which
// loads the packaged English texts).
Rectangle {
    id: page
    width: 1280
    height: 1900
    color: "#F5F6F7"

    component Panel: Rectangle {
        property string caption
        default property alias body: inner.data
        width: 400
        height: inner.childrenRect.height + 48
        color: "white"
        border.color: "#E0E4E8"
        Text { x: 8; y: 4; text: parent.caption; font.pixelSize: 11; color: "#91979D" }
        Item { id: inner; x: 12; y: 28; width: parent.width - 24; height: childrenRect.height }
    }

    Flow {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Panel {
            caption: "BasePrimaryAppBar / BaseSecondaryAppBar / BaseHeading"
            Column {
                width: parent.width
                spacing: 8
                BasePrimaryAppBar { width: parent.width; title: "Home page with a title long enough to be cut after the second line of text"; automaticallyImplyLeading: false }
                BaseSecondaryAppBar { width: parent.width; trailing: Component { CustomSmallButton { text: "Save"; icon: "check_circle"; pressAction: function () {} } } }
                CustomBackButton { tapAction: function () {} }
                BaseHeading { width: parent.width; title: "Configuration"; subtitle: "Choose what to change on the board"; breadcrumb: ["Board 12.2", "Parameters", "Page 1", "Motor", "Timing", "Closing delay"] }
            }
        }
        Panel {
            caption: "Toasts / CustomAlert / RetryError"
            Column {
                width: parent.width
                spacing: 8
                ToastCard { width: parent.width; kind: CustomToast.Error; title: Tr.tr("miscellaneous.toasts.error.title"); message: Tr.tr("failures.unknown") }
                ToastCard { width: parent.width; kind: CustomToast.Success; title: "Success"; message: "Saved" }
                ToastCard { width: parent.width; kind: CustomToast.Info; title: "Info"; message: "Board found" }
                ToastCard { width: parent.width; kind: CustomToast.Warning; title: "Warning"; message: "Memory is empty" }
                CustomAlert { width: parent.width; title: "Memory full"; message: "Remove a remote before adding another." }
                RetryError { width: parent.width; text: Tr.tr("failures.unknown"); retryAction: function () {} }
            }
        }
        Panel {
            caption: "Buttons"
            Column {
                width: parent.width
                spacing: 8
                CustomPrimaryButton { width: parent.width; text: "Log in"; pressAction: function () {} }
                CustomPrimaryButton { width: parent.width; text: "Log in"; loading: true }
                CustomPrimaryButton { width: parent.width; text: "Disabled" }
                Row {
                    spacing: 8
                    CustomActionButton { text: "Cancel"; pressAction: function () {} }
                    CustomActionButton { text: "Disabled" }
                    CustomActionButton { text: "Busy"; loading: true }
                }
                Row {
                    spacing: 8
                    CustomElevatedButton { text: "Read"; icon: "bluetooth"; pressAction: function () {} }
                    CustomElevatedButton { text: "Write"; icon: "bluetooth"; loading: true; pressAction: function () {} }
                    CustomElevatedButton { text: "Off"; icon: "bluetooth" }
                }
                Row {
                    spacing: 8
                    CustomSmallButton { icon: "search"; pressAction: function () {} }
                    CustomSmallButton { icon: "search"; loading: true }
                    CustomSmallButton { text: "Import"; icon: "link"; pressAction: function () {} }
                    CustomSmallButton { text: "Import"; loading: true }
                }
                Row {
                    spacing: 8
                    CustomFAB { icon: "settings"; pressAction: function () {} }
                    CustomFAB { kind: CustomFAB.Small; icon: "search"; pressAction: function () {} }
                    CustomFAB { kind: CustomFAB.Large; icon: "link"; text: "Add remote"; pressAction: function () {} }
                    CustomFAB { kind: CustomFAB.Large; icon: "link"; text: "Adding"; loading: true }
                }
            }
        }
        Panel {
            caption: "ActionList (solid, dashed, disabled tile) / RemoteButtonConfigurationCard"
            Column {
                width: parent.width
                spacing: 10
                ActionList {
                    width: parent.width
                    items: [
                        { title: "Home page", icon: "link", tapAction: function () {} },
                        { title: "Control boards", picture: "qrc:/qt/qml/OrvApp/assets/icons/board.svg", subtitle: "Saved configurations", tapAction: function () {} },
                        { title: "Disabled row", icon: "memory", enabled: false, tapAction: function () {} }
                    ]
                }
                ActionList { width: parent.width; dashed: true; items: [{ title: "Add a memory", icon: "memory", tapAction: function () {} }] }
                RemoteButtonConfigurationCard { width: parent.width; buttonNumber: 2; channelNumber: 3; tapAction: function () {} }
            }
        }
        Panel {
            caption: "Form fields / SearchField / LabeledText"
            KitForm {
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 12
                    LabeledField {
                        width: parent.width
                        label: "E-mail"
                        CustomTextField { name: "email"; initialValue: "not-an-email"; errorText: Tr.tr("miscellaneous.validations.email") }
                    }
                    LabeledField {
                        width: parent.width
                        label: "Password"
                        CustomTextField {
                            name: "password"; initialValue: "secret"; obscure: true
                            suffix: Component { KitIcon { name: "visibility"; color: Theme.grey } }
                        }
                    }
                    SearchField { width: parent.width; label: "Search" }
                    LabeledText { width: parent.width; label: "Address"; value: "Via Roma 1, Milano" }
                }
            }
        }
        Panel {
            caption: "SummaryCard / ControlBoardCard"
            Column {
                width: parent.width
                spacing: 12
                SummaryCard { width: parent.width; rows: [{ label: "E-mail", value: "installer@example.com" }, { label: "Role", value: "Technician" }, { label: "Empty" }] }
                ControlBoardCard { width: parent.width; name: "Gate north entrance"; subtitle: "Board 12.2"; address: "Via Roma 1, Milano"; tapAction: function () {} }
                ControlBoardCard { width: parent.width; name: "Garage"; subtitle: "Board 10.1"; address: "Via Verdi 3"; loading: true; tapAction: function () {} }
            }
        }
        Panel {
            caption: "Slider / Switch / PopupMenu / PIN cells / spinners"
            Column {
                width: parent.width
                spacing: 12
                CustomSlider { width: parent.width; minimum: 0; maximum: 100; value: 40 }
                Row {
                    spacing: 16
                    CustomSwitch { value: true; changeAction: function (v) {} }
                    CustomSwitch { value: false; changeAction: function (v) {} }
                    CustomSwitch { value: true }
                    CustomPopupMenu { menu: MenuModel { Component.onCompleted: append("edit", "Edit") } }
                    KitSpinner { width: 20; height: 20 }
                }
                PinCodeField { error: false }
                PinCodeField { error: true }
            }
        }
        Panel {
            caption: "CustomCircularProgressIndicator"
            Row {
                spacing: 16
                CustomCircularProgressIndicator { indeterminate: true }
                CustomCircularProgressIndicator { indeterminate: false; value: 0.42; percentage: 42 }
            }
        }
        Panel {
            caption: "Assets: welcome.svg, board.svg, Lottie (first frames)"
            Row {
                spacing: 12
                Image { source: "qrc:/qt/qml/OrvApp/assets/images/welcome.svg"; width: 120; height: 90; fillMode: Image.PreserveAspectFit }
                KitIcon { source: "qrc:/qt/qml/OrvApp/assets/icons/board.svg"; color: "transparent"; width: 48; height: 48 }
                LottieView { source: "qrc:/qt/qml/OrvApp/assets/gifs/sync.json"; width: 80; height: 80 }
                LottieView { source: "qrc:/qt/qml/OrvApp/assets/gifs/email_sent.json"; width: 80; height: 80; loops: 1 }
            }
        }
        Panel {
            caption: "BaseSecondaryScreen / RemoteButtonAssociationScreen"
            height: 520
            RemoteButtonAssociationScreen { width: parent.width; height: 460; buttonNumber: 2; channelNumber: 3 }
        }
        Panel {
            caption: "CustomMenu"
            height: 520
            CustomMenu { width: parent.width; height: 460 }
        }
    }
}
