// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/control_board_model_settings_dto.h"
#include "models/api/json_fields.h"

#include <QJsonObject>

#include <optional>
#include <vector>

// REST records of a board model's settings: the "settings" object of a full
// model, and (as compact JSON in the same key order) the text stored in the
// local model row. Every key is required except "diagnostics" and the two
// label texts.

class ParamsTextApiDTO : public RecordAccessors<ParamsTextFields> {
public:
    using RecordAccessors::RecordAccessors;
    /// A missing or null label reads as the empty text.
    static ParamsTextApiDTO fromJson(const QJsonObject &json);
    // Being const and returning exactly OrderedJsonObject is what makes this class satisfy the
    // Record concept. Without that, the tables below could not take it as a "text" member or as
    // the item of a "translations" list.
    [[nodiscard]] OrderedJsonObject toJson() const;
};

// The field struct comes from the abstract DTO header, so only the JSON table is added here. The
// base reads Derived::kName and Derived::kJson inside member function bodies, which are
// instantiated on use, so it does not matter that this class is still incomplete when it is named
// as a template argument.
class ControlBoardParameterDataApiDTO : public ApiJson::ApiRecord<ControlBoardParameterDataApiDTO, ControlBoardParameterDataFields> {
public:
    using ApiRecord::ApiRecord;
    // Passed to the reader as the record name, so it shows up in error texts and has no effect on
    // the JSON itself.
    static constexpr const char *kName = "ControlBoardParameterDataApiDTO";
    // The order of entries is the order of the written keys, and also the order in which bad keys
    // are found. Moving an entry therefore changes the stored settings text, not just the layout
    // of this table.
    static constexpr auto kJson = std::tuple{
        ApiJson::field("type", &Fields::type),
        ApiJson::field("unit", &Fields::unit),
        ApiJson::field("min", &Fields::min),
        ApiJson::field("max", &Fields::max),
    };
};

// Nested records are held by value, so their classes must be complete at this point. That is why
// the file runs from the innermost record outwards to the settings object.
struct ControlBoardParameterApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ParamsTextApiDTO text;
    ControlBoardParameterDataApiDTO dataType;
    // The 0 only serves a struct built in code. When read from JSON the key is required, so the
    // value is either replaced or the read throws.
    int accessIndex = 0;
};

class ControlBoardParameterApiDTO : public ApiJson::ApiRecord<ControlBoardParameterApiDTO, ControlBoardParameterApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardParameterApiDTO";
    // The two nested entries go through the Record form of JsonValue, which calls the fromJson and
    // toJson of their own classes. The index goes through the int form.
    static constexpr auto kJson = std::tuple{
        ApiJson::field("text", &Fields::text),
        ApiJson::field("dataType", &Fields::dataType),
        ApiJson::field("accessIndex", &Fields::accessIndex),
    };
};

// A member added here must also get an entry in the kJson of the class below. Without one it still
// compiles, but it is neither read nor written and keeps its default.
struct ControlBoardDipSwitchBitApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int dipSwitch = 0;
    ParamsTextApiDTO text;
    // Like the other members it is required in the JSON: a missing "visible" is an error and does
    // not read as false.
    bool visible = false;
};

class ControlBoardDipSwitchBitApiDTO : public ApiJson::ApiRecord<ControlBoardDipSwitchBitApiDTO, ControlBoardDipSwitchBitApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardDipSwitchBitApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("dipSwitch", &Fields::dipSwitch),
        ApiJson::field("text", &Fields::text),
        ApiJson::field("visible", &Fields::visible),
    };
};

// One access index and main switch number together with the list of bits that belong to them.
struct ControlBoardDipSwitchApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int accessIndex = 0;
    int mainDipSwitchNumber = 0;
    // Each item is read by ControlBoardDipSwitchBitApiDTO::fromJson, so one bad bit makes the
    // whole record fail.
    std::vector<ControlBoardDipSwitchBitApiDTO> bits;
};

class ControlBoardDipSwitchApiDTO : public ApiJson::ApiRecord<ControlBoardDipSwitchApiDTO, ControlBoardDipSwitchApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardDipSwitchApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("mainDipSwitchNumber", &Fields::mainDipSwitchNumber),
        ApiJson::field("bits", &Fields::bits),
    };
};

// Pairs a label with the number it stands for; it is the innermost level of the outputs tree.
struct ControlBoardOutputFunctionValueApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ParamsTextApiDTO text;
    int value = 0;
};

class ControlBoardOutputFunctionValueApiDTO : public ApiJson::ApiRecord<ControlBoardOutputFunctionValueApiDTO, ControlBoardOutputFunctionValueApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardOutputFunctionValueApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("text", &Fields::text),
        ApiJson::field("value", &Fields::value),
    };
};

// The label of a function and the values it offers, each of which carries a label of its own.
struct ControlBoardOutputFunctionApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ParamsTextApiDTO text;
    std::vector<ControlBoardOutputFunctionValueApiDTO> values;
};

class ControlBoardOutputFunctionApiDTO : public ApiJson::ApiRecord<ControlBoardOutputFunctionApiDTO, ControlBoardOutputFunctionApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardOutputFunctionApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("text", &Fields::text),
        ApiJson::field("values", &Fields::values),
    };
};

// Top of a three-level tree: output, functions, values. For example {"accessIndex": 3,
// "functions": [{"text": {...}, "values": [{"text": {...}, "value": 1}]}]} reads as one output
// with index 3, holding one function whose single value is 1.
struct ControlBoardOutputApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int accessIndex = 0;
    std::vector<ControlBoardOutputFunctionApiDTO> functions;
};

class ControlBoardOutputApiDTO : public ApiJson::ApiRecord<ControlBoardOutputApiDTO, ControlBoardOutputApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardOutputApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("functions", &Fields::functions),
    };
};

struct ControlBoardInputApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int accessIndex = 0;
    // Full label records and not plain strings, so a missing or null label inside an item reads as
    // empty text and does not fail.
    std::vector<ParamsTextApiDTO> translations;
    // QList<int> has its own JsonValue form. A std::vector<int> would not compile in the table,
    // because the vector form accepts only record items.
    QList<int> types;
};

class ControlBoardInputApiDTO : public ApiJson::ApiRecord<ControlBoardInputApiDTO, ControlBoardInputApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardInputApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("translations", &Fields::translations),
        ApiJson::field("types", &Fields::types),
    };
};

// Reuses the field struct of the abstract DTO header, as it has no nested API record that would
// call for a struct of its own.
class ControlBoardPhysicalDipSwitchApiDTO : public ApiJson::ApiRecord<ControlBoardPhysicalDipSwitchApiDTO, ControlBoardPhysicalDipSwitchFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardPhysicalDipSwitchApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("dipSwitchesNumber", &Fields::dipSwitchesNumber),
    };
};

// Differs from the inputs record in carrying a count in place of a list of types.
struct ControlBoardTrimmerApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int accessIndex = 0;
    int trimmersNumber = 0;
    std::vector<ParamsTextApiDTO> translations;
};

class ControlBoardTrimmerApiDTO : public ApiJson::ApiRecord<ControlBoardTrimmerApiDTO, ControlBoardTrimmerApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardTrimmerApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("trimmersNumber", &Fields::trimmersNumber),
        ApiJson::field("translations", &Fields::translations),
    };
};

// The three parts are plain members, not optionals, so a diagnostics object that is present must
// contain all of them.
struct ControlBoardDiagnosticsApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ControlBoardInputApiDTO inputs;
    ControlBoardPhysicalDipSwitchApiDTO dipSwitches;
    ControlBoardTrimmerApiDTO trimmers;
};

class ControlBoardDiagnosticsApiDTO : public ApiJson::ApiRecord<ControlBoardDiagnosticsApiDTO, ControlBoardDiagnosticsApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardDiagnosticsApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("inputs", &Fields::inputs),
        ApiJson::field("dipSwitches", &Fields::dipSwitches),
        ApiJson::field("trimmers", &Fields::trimmers),
    };
};

// Has no kJson table, so a member added here must be handled in both fromJson and toJson of the
// class below.
struct ControlBoardModelSettingsApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    int enginesNumber = 0;
    // The outer list holds groups and the inner list the parameters of one group. JsonValue covers
    // a vector of records but not a vector of vectors, which is why the class below cannot use
    // ApiRecord.
    std::vector<std::vector<ControlBoardParameterApiDTO>> parameters;
    std::vector<ControlBoardDipSwitchApiDTO> dipSwitches;
    std::vector<ControlBoardOutputApiDTO> outputs;
    QStringList models;
    // Empty when the settings have no diagnostics, which keeps that case apart from a diagnostics
    // object with empty lists.
    std::optional<ControlBoardDiagnosticsApiDTO> diagnostics;
};

/// The settings object; its parameters are a list of lists, read and written
/// by hand.
class ControlBoardModelSettingsApiDTO : public RecordAccessors<ControlBoardModelSettingsApiFields> {
public:
    using RecordAccessors::RecordAccessors;
    // Has to accept what toJson writes, because stored texts are read back through the same
    // function. Renaming a key on one side only would make rows that are already stored
    // unreadable.
    static ControlBoardModelSettingsApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    /// The text stored in the local model row: compact JSON of toJson().
    [[nodiscard]] QString toStoredText() const;
    /// Reads a stored settings text back. Throws JsonFormatError when the text
    /// is not JSON or not a JSON object, and the reading errors of fromJson.
    static ControlBoardModelSettingsApiDTO fromStoredText(const QString &text);
};
