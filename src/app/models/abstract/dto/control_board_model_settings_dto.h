// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

#include "core/enums/enums.h"
#include "models/common/field_record.h"

#include <QString>

/// The accessors of a board model's forms and of the parts of its settings
/// tree, beyond those of every record.
template <class Base>
class ControlBoardModelAccessors : public Base {
public:
    using Base::Base;

    /// The board identifier the boards report (for example "12.2").
    [[nodiscard]] decltype(auto) externalCode() const { return (this->m_f.externalCode); }
    [[nodiscard]] decltype(auto) settings() const { return (this->m_f.settings); }
    /// Description line ("long"; a C++ keyword).
    [[nodiscard]] decltype(auto) longText() const { return (this->m_f.longText); }
    /// Title ("short").
    [[nodiscard]] decltype(auto) shortText() const { return (this->m_f.shortText); }
    [[nodiscard]] decltype(auto) text() const { return (this->m_f.text); }
    [[nodiscard]] decltype(auto) translations() const { return (this->m_f.translations); }
    /// Where a value lives in the board's parameter image or diagnostics block.
    [[nodiscard]] decltype(auto) accessIndex() const { return (this->m_f.accessIndex); }
    [[nodiscard]] decltype(auto) dataType() const { return (this->m_f.dataType); }
    /// A parameter's data type.
    [[nodiscard]] decltype(auto) type() const { return (this->m_f.type); }
    [[nodiscard]] decltype(auto) unit() const { return (this->m_f.unit); }
    [[nodiscard]] decltype(auto) min() const { return (this->m_f.min); }
    [[nodiscard]] decltype(auto) max() const { return (this->m_f.max); }
    [[nodiscard]] decltype(auto) value() const { return (this->m_f.value); }
    /// A DIP-switch bit's switch number as the backend gives it (the entities
    /// do not use it).
    [[nodiscard]] decltype(auto) dipSwitch() const { return (this->m_f.dipSwitch); }
    [[nodiscard]] decltype(auto) visible() const { return (this->m_f.visible); }
    [[nodiscard]] decltype(auto) mainDipSwitchNumber() const { return (this->m_f.mainDipSwitchNumber); }
    [[nodiscard]] decltype(auto) bits() const { return (this->m_f.bits); }
    [[nodiscard]] decltype(auto) values() const { return (this->m_f.values); }
    [[nodiscard]] decltype(auto) functions() const { return (this->m_f.functions); }
    [[nodiscard]] decltype(auto) types() const { return (this->m_f.types); }
    [[nodiscard]] decltype(auto) dipSwitchesNumber() const { return (this->m_f.dipSwitchesNumber); }
    [[nodiscard]] decltype(auto) trimmersNumber() const { return (this->m_f.trimmersNumber); }
    [[nodiscard]] decltype(auto) inputs() const { return (this->m_f.inputs); }
    [[nodiscard]] decltype(auto) dipSwitches() const { return (this->m_f.dipSwitches); }
    [[nodiscard]] decltype(auto) trimmers() const { return (this->m_f.trimmers); }
    /// 2 or more: the board also has a second-engine parameter image.
    [[nodiscard]] decltype(auto) enginesNumber() const { return (this->m_f.enginesNumber); }
    /// One list per engine: the first addresses the main image, the others the
    /// second-engine image.
    [[nodiscard]] decltype(auto) parameters() const { return (this->m_f.parameters); }
    [[nodiscard]] decltype(auto) outputs() const { return (this->m_f.outputs); }
    /// Variant names, indexed by the model index in the board's status block.
    [[nodiscard]] decltype(auto) models() const { return (this->m_f.models); }
    /// None when the model has no diagnostics layout.
    [[nodiscard]] decltype(auto) diagnostics() const { return (this->m_f.diagnostics); }
};

// The parts of a board model's settings tree (labels, parameters, DIP-switch
// groups, outputs, diagnostics layout, the settings themselves) are read
// through RecordAccessors by the REST records and the entities alike. The
// database form of a model reuses the REST record (its stored settings text
// is the record's JSON form). The parts whose fields are plain values have
// one field struct for the REST record and the entity.

/// Two labels of one setting; each is a translation key or a plain text.
struct ParamsTextFields {
    template <class Base>
    using Accessors = ControlBoardModelAccessors<Base>;
    QString longText;
    QString shortText;
};

struct ControlBoardParameterDataFields {
    template <class Base>
    using Accessors = ControlBoardModelAccessors<Base>;
    DataType type = DataType::word;
    QString unit;
    int min = 0;
    int max = 0;
};

struct ControlBoardPhysicalDipSwitchFields {
    template <class Base>
    using Accessors = ControlBoardModelAccessors<Base>;
    int accessIndex = 0;
    int dipSwitchesNumber = 0;
};
