// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

import QtQuick
import OrvApp

// One parameter: typed or set with the slider within its range, then written
// to the board. Leaving with a change not written asks first.
ControlBoardsConfigurationEditorFrame {
    id: page
    objectName: "controlBoardsConfigurationParamsEdit"
    required property BoardConfigurationOrchestratorBloc bloc
    required property var param
    required property bool secondEngine

    editor: ParamEditCubit {
        id: machine
        bloc: page.bloc
        param: page.param
        secondEngine: page.secondEngine
    }
    readonly property var current: machine.state
    readonly property bool editable: current.readable && !current.busy

    headingTitle: current.titleKey !== "" ? Tr.tr(current.titleKey) : ""
    headingSubtitle: current.subtitleKey !== "" ? Tr.tr(current.subtitleKey) : ""

    // The field follows the machine (the slider writes into it as well).
    function syncField() {
        if (valueField.text !== machine.state.text)
            valueField.text = machine.state.text
    }
    Connections {
        target: machine
        function onStateChanged() { page.syncField() }
    }
    Component.onCompleted: syncField()

    Column {
        width: parent.width
        spacing: 24

        CustomTextField {
            id: valueField
            objectName: "controlBoardsConfigurationParamsEdit.value"
            name: "param"
            width: parent.width
            enabled: page.editable
            label: page.current.readable ? "" : "N/A"
            textFont: Theme.headlineHeavy
            inputMethodHints: Qt.ImhDigitsOnly
            validator: text => machine.fieldError(text)
            changeAction: function (text) {
                machine.setText(text)
                valueField.validate()
            }
            suffix: Component {
                Text {
                    textFormat: Text.PlainText
                    objectName: "controlBoardsConfigurationParamsEdit.unit"
                    text: page.current.unit
                    font: Theme.subheaderLight
                    color: Theme.grey
                }
            }
        }
        // A value the board holds outside the range: said here, since the
        // field only checks what is typed.
        ControlBoardsConfigurationRangeNote {
            objectName: "controlBoardsConfigurationParamsEdit.outOfRange"
            width: parent.width
            visible: page.current.outOfRange
            text: Tr.tr("features.control_boards_configuration.presentation.screens.params.edit.out_of_range",
                        { value: String(page.current.baseline), min: String(page.current.minimum),
                          max: String(page.current.maximum) })
        }
        CustomSlider {
            objectName: "controlBoardsConfigurationParamsEdit.slider"
            width: parent.width
            enabled: page.editable
            minimum: page.current.minimum
            maximum: page.current.maximum
            value: page.current.sliderValue
            changeAction: function (value) {
                machine.setSliderValue(value)
                page.syncField()
                valueField.validate()
            }
        }
    }
}
