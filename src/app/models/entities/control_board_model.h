// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/control_board_model_settings_dto.h"
#include "models/common/field_record.h"
#include "models/entities/from_dto.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A board model and the layout of its settings: which parameters, DIP-switch
// groups, outputs and diagnostics values the board screens show, and where
// each value lives in the board's parameter image or diagnostics block.
// Immutable values; none of them defines value equality.

/// Two labels of one setting; each is a translation key or a plain text.
class ParamsText : public RecordAccessors<ParamsTextFields> {
public:
    // Parameters are taken by value and moved on, so temporaries are not copied. The inner braces
    // fill the fields by position, so their order must follow the fields struct; the other
    // constructors here work the same way.
    ParamsText(QString longText, QString shortText)
        : RecordAccessors({std::move(longText), std::move(shortText)})
    {
    }
    // Accepts any record form whose accessors offer longText() and shortText(); a form lacking one
    // fails at compile time. The other fromDTO templates here follow this pattern, each naming the
    // accessors it needs.
    template <typename Form>
    static ParamsText fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.longText(), dto.shortText()};
    }
};

class ControlBoardParameterData : public RecordAccessors<ControlBoardParameterDataFields> {
public:
    // min and max are stored as given: their order is not checked, and two swapped integers would
    // still compile.
    ControlBoardParameterData(DataType type, QString unit, int min, int max)
        : RecordAccessors({type, std::move(unit), min, max})
    {
    }
    template <typename Form>
    static ControlBoardParameterData fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.type(), dto.unit(), dto.min(), dto.max()};
    }
};

// The stored fields of a parameter. Members are whole entities rather than DTOs, so a parameter
// stays valid after the form it was built from is gone.
struct ControlBoardParameterFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ParamsText text;
    ControlBoardParameterData dataType;
    // The unit depends on the parameter's data type. Index 5 is byte 5 for a byte parameter, but
    // bytes 10 and 11 for a word parameter; with 0x34 at byte 10 and 0x12 at byte 11 the word is
    // 0x1234.
    int accessIndex;
};

/// A byte parameter is the byte at accessIndex; a word parameter the 16-bit
/// little-endian value at bytes 2*accessIndex and 2*accessIndex+1.
class ControlBoardParameter : public RecordAccessors<ControlBoardParameterFields> {
public:
    ControlBoardParameter(ParamsText text, ControlBoardParameterData dataType, int accessIndex)
        : RecordAccessors({std::move(text), std::move(dataType), accessIndex})
    {
    }
    template <typename Form>
    static ControlBoardParameter fromDTO(const RecordAccessors<Form> &dto)
    {
        // The nested label and data type go through their own fromDTO, so the form may use its own
        // types for them.
        return {ParamsText::fromDTO(dto.text()), ControlBoardParameterData::fromDTO(dto.dataType()),
                dto.accessIndex()};
    }
};

struct ControlBoardDipSwitchBitFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ParamsText text;
    // Lets a bit be hidden without taking it out of its list, which would shift the bits after it.
    bool visible;
};

class ControlBoardDipSwitchBit : public RecordAccessors<ControlBoardDipSwitchBitFields> {
public:
    ControlBoardDipSwitchBit(ParamsText text, bool visible)
        : RecordAccessors({std::move(text), visible})
    {
    }
    template <typename Form>
    static ControlBoardDipSwitchBit fromDTO(const RecordAccessors<Form> &dto)
    {
        return {ParamsText::fromDTO(dto.text()), dto.visible()};
    }
};

struct ControlBoardDipSwitchFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    // A word index, not a byte index: 3 means bytes 6 and 7 of the parameter image.
    int accessIndex;
    // The number shown for bit 0; the others count up from it. With 17 here, bits[2] is shown as
    // switch 19.
    int mainDipSwitchNumber;
    // The position in the list is the bit number, so entries must not be sorted, filtered or
    // skipped. The length is not checked here, so code that indexes it must compare with size()
    // first.
    QList<ControlBoardDipSwitchBit> bits;
};

/// Sixteen switches in the word at word index accessIndex; bits[i] is bit i,
/// shown as "[mainDipSwitchNumber + i] short".
class ControlBoardDipSwitch : public RecordAccessors<ControlBoardDipSwitchFields> {
public:
    // The two leading integers have the same type; the index comes first, then the number of the
    // first switch.
    ControlBoardDipSwitch(int accessIndex, int mainDipSwitchNumber, QList<ControlBoardDipSwitchBit> bits)
        : RecordAccessors({accessIndex, mainDipSwitchNumber, std::move(bits)})
    {
    }
    template <typename Form>
    static ControlBoardDipSwitch fromDTO(const RecordAccessors<Form> &dto)
    {
        // fromDTOs keeps the order of the form's list, which keeps each bit at its number.
        return {dto.accessIndex(), dto.mainDipSwitchNumber(), fromDTOs<ControlBoardDipSwitchBit>(dto.bits())};
    }
};

struct ControlBoardOutputFunctionValueFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ParamsText text;
    // Stored without a range check; a 4-bit output value can only be 0 to 15.
    int value;
};

class ControlBoardOutputFunctionValue : public RecordAccessors<ControlBoardOutputFunctionValueFields> {
public:
    ControlBoardOutputFunctionValue(ParamsText text, int value)
        : RecordAccessors({std::move(text), value})
    {
    }
    template <typename Form>
    static ControlBoardOutputFunctionValue fromDTO(const RecordAccessors<Form> &dto)
    {
        return {ParamsText::fromDTO(dto.text()), dto.value()};
    }
};

struct ControlBoardOutputFunctionFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ParamsText text;
    // The choices offered for one function. A choice is identified by its own value, not by its
    // place in this list.
    QList<ControlBoardOutputFunctionValue> values;
};

class ControlBoardOutputFunction : public RecordAccessors<ControlBoardOutputFunctionFields> {
public:
    ControlBoardOutputFunction(ParamsText text, QList<ControlBoardOutputFunctionValue> values)
        : RecordAccessors({std::move(text), std::move(values)})
    {
    }
    template <typename Form>
    static ControlBoardOutputFunction fromDTO(const RecordAccessors<Form> &dto)
    {
        return {ParamsText::fromDTO(dto.text()), fromDTOs<ControlBoardOutputFunctionValue>(dto.values())};
    }
};

struct ControlBoardOutputFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    // A word index, so 4 means bytes 8 and 9. A word of 0x4321 there holds the values 1, 2, 3 and
    // 4, read from the lowest nibble up.
    int accessIndex;
    QList<ControlBoardOutputFunction> functions;
};

/// One output in the word at word index accessIndex: four 4-bit values, the
/// least significant nibble first.
class ControlBoardOutput : public RecordAccessors<ControlBoardOutputFields> {
public:
    ControlBoardOutput(int accessIndex, QList<ControlBoardOutputFunction> functions)
        : RecordAccessors({accessIndex, std::move(functions)})
    {
    }
    template <typename Form>
    static ControlBoardOutput fromDTO(const RecordAccessors<Form> &dto)
    {
        // Conversion goes two levels down from here: each function converts its own list of values
        // in turn.
        return {dto.accessIndex(), fromDTOs<ControlBoardOutputFunction>(dto.functions())};
    }
};

struct ControlBoardInputFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    // Counted in words within the diagnostics block, not in the parameter image.
    int accessIndex;
    QList<ParamsText> translations;
    // Matched to inputs by position. Its length is not compared with that of translations, so code
    // that walks both lists must bound the index by each.
    QList<int> types;
};

/// Input states are bits of the word at word position accessIndex of the
/// diagnostics block; types[i] is the rest value of input i.
class ControlBoardInput : public RecordAccessors<ControlBoardInputFields> {
public:
    ControlBoardInput(int accessIndex, QList<ParamsText> translations, QList<int> types)
        : RecordAccessors({accessIndex, std::move(translations), std::move(types)})
    {
    }
    template <typename Form>
    static ControlBoardInput fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.accessIndex(), fromDTOs<ParamsText>(dto.translations()), dto.types()};
    }
};

// Where the state of the physical switches is found in the diagnostics data and how many there
// are. Unlike ControlBoardDipSwitch it carries no labels.
class ControlBoardPhysicalDipSwitch : public RecordAccessors<ControlBoardPhysicalDipSwitchFields> {
public:
    // Both arguments are integers, so a swap would compile; the index comes first.
    ControlBoardPhysicalDipSwitch(int accessIndex, int dipSwitchesNumber)
        : RecordAccessors({accessIndex, dipSwitchesNumber})
    {
    }
    template <typename Form>
    static ControlBoardPhysicalDipSwitch fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.accessIndex(), dto.dipSwitchesNumber()};
    }
};

struct ControlBoardTrimmerFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int accessIndex;
    // Sets how many bytes are read: with accessIndex 8 and 4 trimmers, bytes 8 to 11. It is
    // independent of translations, whose size may differ.
    int trimmersNumber;
    QList<ParamsText> translations;
};

/// trimmersNumber one-byte values from byte position accessIndex on.
class ControlBoardTrimmer : public RecordAccessors<ControlBoardTrimmerFields> {
public:
    ControlBoardTrimmer(int accessIndex, int trimmersNumber, QList<ParamsText> translations)
        : RecordAccessors({accessIndex, trimmersNumber, std::move(translations)})
    {
    }
    template <typename Form>
    static ControlBoardTrimmer fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.accessIndex(), dto.trimmersNumber(), fromDTOs<ParamsText>(dto.translations())};
    }
};

// All three parts are required. A board without diagnostics is expressed one level up, by the
// empty optional in the settings.
struct ControlBoardDiagnosticsFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    // Each part has its own accessIndex and the units differ: index 4 is byte 8 for the inputs,
    // which count words, but byte 4 for the trimmers, which count bytes.
    ControlBoardInput inputs;
    ControlBoardPhysicalDipSwitch dipSwitches;
    ControlBoardTrimmer trimmers;
};

class ControlBoardDiagnostics : public RecordAccessors<ControlBoardDiagnosticsFields> {
public:
    ControlBoardDiagnostics(ControlBoardInput inputs, ControlBoardPhysicalDipSwitch dipSwitches,
                            ControlBoardTrimmer trimmers)
        : RecordAccessors({std::move(inputs), std::move(dipSwitches), std::move(trimmers)})
    {
    }
    template <typename Form>
    static ControlBoardDiagnostics fromDTO(const RecordAccessors<Form> &dto)
    {
        return {ControlBoardInput::fromDTO(dto.inputs()), ControlBoardPhysicalDipSwitch::fromDTO(dto.dipSwitches()),
                ControlBoardTrimmer::fromDTO(dto.trimmers())};
    }
};

// The whole layout of one board model. Every list may be empty; only diagnostics tells "absent"
// apart from "empty".
struct ControlBoardModelSettingsFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int enginesNumber;
    // The outer list holds the pages, the inner ones the parameters of each page, both in the
    // order of the form.
    QList<QList<ControlBoardParameter>> parameters;
    QList<ControlBoardDipSwitch> dipSwitches;
    QList<ControlBoardOutput> outputs;
    QStringList models;
    // Must be tested before use; it is empty when the form carries no diagnostics.
    std::optional<ControlBoardDiagnostics> diagnostics;
};

class ControlBoardModelSettings : public RecordAccessors<ControlBoardModelSettingsFields> {
public:
    ControlBoardModelSettings(int enginesNumber, QList<QList<ControlBoardParameter>> parameters,
                              QList<ControlBoardDipSwitch> dipSwitches, QList<ControlBoardOutput> outputs,
                              QStringList models, std::optional<ControlBoardDiagnostics> diagnostics)
        : RecordAccessors({enginesNumber, std::move(parameters), std::move(dipSwitches), std::move(outputs),
                           std::move(models), std::move(diagnostics)})
    {
    }
    // Builds the nested parts first and then moves them into the result, so a large layout is not
    // copied a second time.
    template <typename Form>
    static ControlBoardModelSettings fromDTO(const RecordAccessors<Form> &dto)
    {
        // fromDTOs handles one list level, so the pages are walked by hand and each page is
        // converted on its own.
        QList<QList<ControlBoardParameter>> parameters;
        for (const auto &page : dto.parameters())
            parameters.append(fromDTOs<ControlBoardParameter>(page));
        std::optional<ControlBoardDiagnostics> diagnostics;
        // Only a truth test and a dereference are used, so the form may hold its diagnostics as an
        // optional or as a pointer.
        if (dto.diagnostics())
            diagnostics = ControlBoardDiagnostics::fromDTO(*dto.diagnostics());
        return {dto.enginesNumber(),
                std::move(parameters),
                fromDTOs<ControlBoardDipSwitch>(dto.dipSwitches()),
                fromDTOs<ControlBoardOutput>(dto.outputs()),
                dto.models(),
                std::move(diagnostics)};
    }

    // True from two engines up: 2 and 3 give true, 0 and 1 give false.
    [[nodiscard]] bool hasSecondEngine() const { return m_f.enginesNumber >= 2; }
};

struct ControlBoardModelRelationFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    QString externalCode;
    QString name;
};

/// A reference to a board model by its board identifier (external code).
class ControlBoardModelRelation : public RecordAccessors<ControlBoardModelRelationFields> {
public:
    // Both arguments are strings, so a swap would compile; the external code comes first.
    ControlBoardModelRelation(QString externalCode, QString name)
        : RecordAccessors({std::move(externalCode), std::move(name)})
    {
    }
    /// From any form of a board model (nested relation, list item or full model).
    template <typename Form>
    static ControlBoardModelRelation fromDTO(const RecordAccessors<Form> &dto)
    {
        // Only these two accessors are read, so the form needs neither an id nor settings.
        return {dto.externalCode(), dto.name()};
    }
};

// The stored fields of a full model. The settings are not optional, so a form without them cannot
// be converted to this type; ControlBoardModelRelation covers that case.
struct ControlBoardModelFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    qint64 id;
    QString externalCode;
    QString name;
    ControlBoardModelSettings settings;
};

class ControlBoardModel : public RecordAccessors<ControlBoardModelFields> {
public:
    ControlBoardModel(qint64 id, QString externalCode, QString name, ControlBoardModelSettings settings)
        : RecordAccessors({id, std::move(externalCode), std::move(name), std::move(settings)})
    {
    }
    // Entry point for a full model: one call converts the whole tree of settings below it.
    template <typename Form>
    static ControlBoardModel fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(), dto.externalCode(), dto.name(), ControlBoardModelSettings::fromDTO(dto.settings())};
    }

    // Drops the id and the settings. The two strings are implicitly shared, so this is cheap, and
    // the relation stays valid after the model is destroyed.
    [[nodiscard]] ControlBoardModelRelation toRelation() const { return {m_f.externalCode, m_f.name}; }
};
