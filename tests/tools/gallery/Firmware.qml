// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Layouts
import OrvApp

// The firmware pages in their main states, built from the same pieces the
// pages use, with sample data (render_qml; the pages themselves need the
// workflow's services).
Rectangle {
    width: 4 * 420 + 5 * 16
    height: 2 * 820 + 3 * 16
    color: "#F5F6F7"

    component Phone: Rectangle {
        property string caption
        default property alias page: inner.data
        width: 420
        height: 820
        border.color: "#E0E4E8"
        Item { id: inner; anchors.fill: parent; anchors.margins: 1; clip: true }
        Text { anchors { right: parent.right; bottom: parent.bottom; margins: 4 } text: parent.caption; font.pixelSize: 10; color: "#91979D" }
    }

    component Entries: ListModel {
        ListElement { name: "GATE_V2"; path: "GATE_V2.hex"; isDirectory: false; downloaded: true }
        ListElement { name: "VELMORA_GATE_CONTROLLER_V3"; path: "VELMORA_GATE_CONTROLLER_V3.hex"; isDirectory: false; downloaded: true }
        ListElement { name: "boards"; path: "boards"; isDirectory: true; downloaded: false }
        ListElement { name: "SLIDING_V1"; path: "SLIDING_V1.hex"; isDirectory: false; downloaded: false }
    }

    Flow {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Phone {
            caption: "FirmwareListScreen"
            BaseSecondaryScreen {
                anchors.fill: parent
                headingTitle: Tr.tr("features.firmware.presentation.screens.list.title")
                headingSubtitle: Tr.tr("features.firmware.presentation.screens.list.subtitle")
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 16
                    FirmwareStatusCard { Layout.fillWidth: true; available: true; firmwareName: "GATE_V2"; tapAction: function () {} }
                    FirmwareEntryList { Layout.fillWidth: true; Layout.fillHeight: true; model: Entries {} }
                }
            }
        }
        Phone {
            caption: "FirmwareListScreen, board without name, empty folder"
            BaseSecondaryScreen {
                anchors.fill: parent
                headingTitle: Tr.tr("features.firmware.presentation.screens.list.title")
                headingSubtitle: Tr.tr("features.firmware.presentation.screens.list.subtitle")
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 16
                    FirmwareStatusCard { Layout.fillWidth: true; available: false }
                    FirmwareEntryList { Layout.fillWidth: true; Layout.fillHeight: true; model: ListModel {} }
                }
            }
        }
        Phone {
            caption: "FirmwareSubListScreen"
            BaseSecondaryScreen {
                anchors.fill: parent
                headingTitle: Tr.tr("features.firmware.presentation.screens.sub_list.title")
                breadcrumb: ["Firmware", "boards", "gate"]
                FirmwareEntryList {
                    anchors.fill: parent
                    model: ListModel {
                        ListElement { name: "G1"; path: "boards/gate/G1.hex"; isDirectory: false; downloaded: true }
                        ListElement { name: "G2"; path: "boards/gate/G2.hex"; isDirectory: false; downloaded: false }
                    }
                }
            }
        }
        Phone {
            caption: "FirmwareListScreen, failed name read"
            BaseSecondaryScreen {
                anchors.fill: parent
                headingTitle: Tr.tr("features.firmware.presentation.screens.list.title")
                headingSubtitle: Tr.tr("features.firmware.presentation.screens.list.subtitle")
                RetryError { anchors.centerIn: parent; width: parent.width; text: Tr.tr("failures.bluetooth_operation"); retryAction: function () {} }
            }
        }
        Phone {
            caption: "FirmwareDetailScreen"
            BaseSecondaryScreen {
                anchors.fill: parent
                headingTitle: Tr.tr("features.firmware.presentation.screens.detail.title")
                headingSubtitle: Tr.tr("features.firmware.presentation.screens.detail.subtitle")
                SummaryCard { width: parent.width; rows: [{ label: Tr.tr("models.firmware.name"), value: "VELMORA_GATE_CON" }] }
                CustomElevatedButton {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    text: Tr.tr("features.firmware.presentation.screens.detail.button")
                    backgroundColor: "#E3F6E3"
                    foregroundColor: Theme.success
                    pressAction: function () {}
                }
            }
        }
        Phone {
            caption: "FirmwareDownloadScreen, 42%"
            BaseLoadingScreen {
                anchors.fill: parent
                headingTitle: Tr.tr("features.firmware.presentation.screens.download.title")
                headingSubtitle: Tr.tr("features.firmware.presentation.screens.download.subtitle")
                indeterminate: false; value: 0.42; percentage: 42
            }
        }
        Phone {
            caption: "FirmwareUploadScreen, failed"
            BaseSecondaryScreen {
                anchors.fill: parent
                RetryError { anchors.centerIn: parent; width: parent.width; text: Tr.tr("failures.invalid_firmware_file"); retryAction: function () {} }
            }
        }
        Phone {
            caption: "FirmwareUpdateScreen"
            BaseLoadingScreen {
                anchors.fill: parent
                headingTitle: Tr.tr("features.firmware.presentation.screens.update.title")
                headingSubtitle: Tr.tr("features.firmware.presentation.screens.update.subtitle")
                indeterminate: true
            }
        }
    }
}
