// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/common/field_record.h"

#include <QString>

/// The accessors of a board model's forms and of the parts of its settings
/// tree, beyond those of every record.
/// `externalCode()`: The board identifier the boards report (for example "12.2").
/// `longText()`: Description line ("long"; a C++ keyword).
/// `shortText()`: Title ("short").
/// `accessIndex()`: Where a value lives in the board's parameter image or diagnostics block.
/// `type()`: A parameter's data type.
/// `dipSwitch()`: A DIP-switch bit's switch number as the backend gives it (the entities do not use it).
/// `enginesNumber()`: 2 or more: the board also has a second-engine parameter image.
/// `parameters()`: One list per engine: the first addresses the main image, the others the second-engine image.
/// `models()`: Variant names, indexed by the model index in the board's status block.
/// `diagnostics()`: None when the model has no diagnostics layout.
ORVAPP_RECORD_ACCESSORS(ControlBoardModelAccessors,
                        externalCode, settings, longText, shortText, text, translations, accessIndex, dataType, type, unit, min, max,
                        value, dipSwitch, visible, mainDipSwitchNumber, bits, values, functions, types, dipSwitchesNumber,
                        trimmersNumber, inputs, dipSwitches, trimmers, enginesNumber, parameters, outputs, models, diagnostics);

// The parts of a board model's settings tree (labels, parameters, DIP-switch
// groups, outputs, diagnostics layout, the settings themselves) are read
// through RecordAccessors by the REST records and the entities alike. The
// database form of a model reuses the REST record (its stored settings text
// is the record's JSON form). The parts whose fields are plain values have
// one field struct for the REST record and the entity.

/// Two labels of one setting; each is a translation key or a plain text.
struct ParamsTextFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    QString longText;
    QString shortText;
};

struct ControlBoardParameterDataFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    DataType type = DataType::word;
    QString unit;
    int min = 0;
    int max = 0;
};

struct ControlBoardPhysicalDipSwitchFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int accessIndex = 0;
    int dipSwitchesNumber = 0;
};
