#pragma once

#include "core/enums/enums.h"
#include "models/common/field_record.h"

#include <QString>

// The parts of a board model's settings tree (labels, parameters, DIP-switch
// groups, outputs, diagnostics layout, the settings themselves) are read
// through RecordAccessors by the REST records and the entities alike. The
// database form of a model reuses the REST record (its stored settings text
// is the record's JSON form). The parts whose fields are plain values have
// one field struct for the REST record and the entity.

/// Two labels of one setting; each is a translation key or a plain text.
struct ParamsTextFields {
    QString longText;
    QString shortText;
};

struct ControlBoardParameterDataFields {
    DataType type = DataType::word;
    QString unit;
    int min = 0;
    int max = 0;
};

struct ControlBoardPhysicalDipSwitchFields {
    int accessIndex = 0;
    int dipSwitchesNumber = 0;
};
