// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import QtQuick.Controls.Basic
import OrvApp

// Any byte or word at the start of the main parameter image, by its index:
// choose the data type, type the index (the value the working copy holds
// there appears), change the value and write it. No confirmation on leaving.
ControlBoardsConfigurationEditorFrame {
    id: page
    objectName: "controlBoardsConfigurationAdvancedMode"
    required property BoardConfigurationOrchestratorBloc bloc

    readonly property string prefix: "features.control_boards_configuration.presentation.screens.advanced_mode."
    editor: AdvancedModeCubit {
        id: machine
        bloc: page.bloc
    }
    readonly property var current: machine.state
    readonly property bool typeChosen: current.typeChosen

    headingTitle: Tr.tr(prefix + "title")
    headingSubtitle: Tr.tr(prefix + "subtitle")

    // The fields follow the machine: a new type or a write empties them, an
    // index shows its value.
    function sync() {
        if (indexField.text !== machine.state.indexText)
            indexField.text = machine.state.indexText
        if (valueField.text !== machine.state.valueText)
            valueField.text = machine.state.valueText
        if (typeChosen) {
            indexField.validate()
            valueField.validate()
        }
    }
    Connections {
        target: machine
        function onStateChanged() { page.sync() }
    }

    ControlBoardsConfigurationScrollColumn {
        id: fields
        anchors.fill: parent
        spacing: 16

        LabeledField {
            width: fields.width
            label: Tr.tr(page.prefix + "form.data_type")
            ComboBox {
                id: typeBox
                objectName: "controlBoardsConfigurationAdvancedMode.dataType"
                enabled: !page.current.busy
                model: machine.dataTypes
                textRole: "label"
                currentIndex: page.current.dataTypeIndex
                font: Theme.subheaderLight
                implicitHeight: 56
                background: Rectangle {
                    radius: Theme.inputRadius
                    color: Theme.inputFill
                    border.width: typeBox.activeFocus ? 2 : 1
                    border.color: typeBox.activeFocus ? Theme.inputFocusedBorder : Theme.inputBorder
                }
                contentItem: Text {
                    textFormat: Text.PlainText
                    leftPadding: 16
                    text: typeBox.displayText
                    font: typeBox.font
                    color: page.typeChosen ? Theme.colorOnSurface : Theme.grey
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                delegate: ItemDelegate {
                    id: typeRow
                    required property string key
                    required property string label
                    objectName: "controlBoardsConfigurationAdvancedMode.dataType." + typeRow.key
                    width: typeBox.width
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: typeRow.label
                        font: Theme.subheaderLight
                        color: Theme.colorOnSurface
                    }
                }
                onActivated: index => machine.chooseDataTypeAt(index)
            }
        }
        LabeledField {
            width: fields.width
            label: Tr.tr(page.prefix + "form.index")
            CustomTextField {
                id: indexField
                objectName: "controlBoardsConfigurationAdvancedMode.index"
                name: "index"
                enabled: page.typeChosen && !page.current.busy
                inputMethodHints: Qt.ImhDigitsOnly
                inputFilter: (previous, next) => machine.filterIndex(previous, next)
                changeAction: text => machine.setIndex(text)
                validator: text => page.typeChosen ? machine.state.indexError : ""
            }
        }
        LabeledField {
            width: fields.width
            label: Tr.tr(page.prefix + "form.value")
            CustomTextField {
                id: valueField
                objectName: "controlBoardsConfigurationAdvancedMode.value"
                name: "value"
                enabled: page.typeChosen && !page.current.busy
                inputMethodHints: Qt.ImhDigitsOnly
                inputFilter: (previous, next) => machine.filterValue(previous, next)
                changeAction: text => machine.setValue(text)
                validator: text => page.typeChosen ? machine.state.valueError : ""
            }
        }
    }
}
