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

class ParamsTextApiDTO : public ParamsTextDTO {
public:
    ParamsTextApiDTO() = default;
    ParamsTextApiDTO(QString longText, QString shortText)
        : m_long(std::move(longText))
        , m_short(std::move(shortText))
    {
    }
    /// A missing or null label reads as the empty text.
    static ParamsTextApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] QString longText() const override { return m_long; }
    [[nodiscard]] QString shortText() const override { return m_short; }

private:
    QString m_long;
    QString m_short;
};

struct ControlBoardParameterDataApiFields {
    DataType type = DataType::word;
    QString unit;
    int min = 0;
    int max = 0;
};

class ControlBoardParameterDataApiDTO : public ControlBoardParameterDataDTO, public ApiJson::ApiRecord<ControlBoardParameterDataApiDTO, ControlBoardParameterDataApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardParameterDataApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("type", &Fields::type),
        ApiJson::field("unit", &Fields::unit),
        ApiJson::field("min", &Fields::min),
        ApiJson::field("max", &Fields::max),
    };

    [[nodiscard]] DataType type() const override { return m_f.type; }
    [[nodiscard]] QString unit() const override { return m_f.unit; }
    [[nodiscard]] int min() const override { return m_f.min; }
    [[nodiscard]] int max() const override { return m_f.max; }
};

struct ControlBoardParameterApiFields {
    ParamsTextApiDTO text;
    ControlBoardParameterDataApiDTO dataType;
    int accessIndex = 0;
};

class ControlBoardParameterApiDTO : public ControlBoardParameterDTO, public ApiJson::ApiRecord<ControlBoardParameterApiDTO, ControlBoardParameterApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardParameterApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("text", &Fields::text),
        ApiJson::field("dataType", &Fields::dataType),
        ApiJson::field("accessIndex", &Fields::accessIndex),
    };

    [[nodiscard]] const ParamsTextApiDTO &text() const override { return m_f.text; }
    [[nodiscard]] const ControlBoardParameterDataApiDTO &dataType() const override { return m_f.dataType; }
    [[nodiscard]] int accessIndex() const override { return m_f.accessIndex; }
};

struct ControlBoardDipSwitchBitApiFields {
    int dipSwitch = 0;
    ParamsTextApiDTO text;
    bool visible = false;
};

class ControlBoardDipSwitchBitApiDTO : public ControlBoardDipSwitchBitDTO, public ApiJson::ApiRecord<ControlBoardDipSwitchBitApiDTO, ControlBoardDipSwitchBitApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardDipSwitchBitApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("dipSwitch", &Fields::dipSwitch),
        ApiJson::field("text", &Fields::text),
        ApiJson::field("visible", &Fields::visible),
    };

    /// Switch number as the backend gives it (the entities do not use it).
    [[nodiscard]] int dipSwitch() const { return m_f.dipSwitch; }
    [[nodiscard]] const ParamsTextApiDTO &text() const override { return m_f.text; }
    [[nodiscard]] bool visible() const override { return m_f.visible; }
};

struct ControlBoardDipSwitchApiFields {
    int accessIndex = 0;
    int mainDipSwitchNumber = 0;
    std::vector<ControlBoardDipSwitchBitApiDTO> bits;
};

class ControlBoardDipSwitchApiDTO : public ControlBoardDipSwitchDTO, public ApiJson::ApiRecord<ControlBoardDipSwitchApiDTO, ControlBoardDipSwitchApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardDipSwitchApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("mainDipSwitchNumber", &Fields::mainDipSwitchNumber),
        ApiJson::field("bits", &Fields::bits),
    };

    [[nodiscard]] int accessIndex() const override { return m_f.accessIndex; }
    [[nodiscard]] int mainDipSwitchNumber() const override { return m_f.mainDipSwitchNumber; }
    [[nodiscard]] std::vector<const ControlBoardDipSwitchBitDTO *> bits() const override
    {
        return ApiJson::pointers<ControlBoardDipSwitchBitDTO>(m_f.bits);
    }
};

struct ControlBoardOutputFunctionValueApiFields {
    ParamsTextApiDTO text;
    int value = 0;
};

class ControlBoardOutputFunctionValueApiDTO : public ControlBoardOutputFunctionValueDTO, public ApiJson::ApiRecord<ControlBoardOutputFunctionValueApiDTO, ControlBoardOutputFunctionValueApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardOutputFunctionValueApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("text", &Fields::text),
        ApiJson::field("value", &Fields::value),
    };

    [[nodiscard]] const ParamsTextApiDTO &text() const override { return m_f.text; }
    [[nodiscard]] int value() const override { return m_f.value; }
};

struct ControlBoardOutputFunctionApiFields {
    ParamsTextApiDTO text;
    std::vector<ControlBoardOutputFunctionValueApiDTO> values;
};

class ControlBoardOutputFunctionApiDTO : public ControlBoardOutputFunctionDTO, public ApiJson::ApiRecord<ControlBoardOutputFunctionApiDTO, ControlBoardOutputFunctionApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardOutputFunctionApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("text", &Fields::text),
        ApiJson::field("values", &Fields::values),
    };

    [[nodiscard]] const ParamsTextApiDTO &text() const override { return m_f.text; }
    [[nodiscard]] std::vector<const ControlBoardOutputFunctionValueDTO *> values() const override
    {
        return ApiJson::pointers<ControlBoardOutputFunctionValueDTO>(m_f.values);
    }
};

struct ControlBoardOutputApiFields {
    int accessIndex = 0;
    std::vector<ControlBoardOutputFunctionApiDTO> functions;
};

class ControlBoardOutputApiDTO : public ControlBoardOutputDTO, public ApiJson::ApiRecord<ControlBoardOutputApiDTO, ControlBoardOutputApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardOutputApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("functions", &Fields::functions),
    };

    [[nodiscard]] int accessIndex() const override { return m_f.accessIndex; }
    [[nodiscard]] std::vector<const ControlBoardOutputFunctionDTO *> functions() const override
    {
        return ApiJson::pointers<ControlBoardOutputFunctionDTO>(m_f.functions);
    }
};

struct ControlBoardInputApiFields {
    int accessIndex = 0;
    std::vector<ParamsTextApiDTO> translations;
    QList<int> types;
};

class ControlBoardInputApiDTO : public ControlBoardInputDTO, public ApiJson::ApiRecord<ControlBoardInputApiDTO, ControlBoardInputApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardInputApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("translations", &Fields::translations),
        ApiJson::field("types", &Fields::types),
    };

    [[nodiscard]] int accessIndex() const override { return m_f.accessIndex; }
    [[nodiscard]] std::vector<const ParamsTextDTO *> translations() const override
    {
        return ApiJson::pointers<ParamsTextDTO>(m_f.translations);
    }
    [[nodiscard]] QList<int> types() const override { return m_f.types; }
};

struct ControlBoardPhysicalDipSwitchApiFields {
    int accessIndex = 0;
    int dipSwitchesNumber = 0;
};

class ControlBoardPhysicalDipSwitchApiDTO : public ControlBoardPhysicalDipSwitchDTO, public ApiJson::ApiRecord<ControlBoardPhysicalDipSwitchApiDTO, ControlBoardPhysicalDipSwitchApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardPhysicalDipSwitchApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("dipSwitchesNumber", &Fields::dipSwitchesNumber),
    };

    [[nodiscard]] int accessIndex() const override { return m_f.accessIndex; }
    [[nodiscard]] int dipSwitchesNumber() const override { return m_f.dipSwitchesNumber; }
};

struct ControlBoardTrimmerApiFields {
    int accessIndex = 0;
    int trimmersNumber = 0;
    std::vector<ParamsTextApiDTO> translations;
};

class ControlBoardTrimmerApiDTO : public ControlBoardModelTrimmerDTO, public ApiJson::ApiRecord<ControlBoardTrimmerApiDTO, ControlBoardTrimmerApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardTrimmerApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("accessIndex", &Fields::accessIndex),
        ApiJson::field("trimmersNumber", &Fields::trimmersNumber),
        ApiJson::field("translations", &Fields::translations),
    };

    [[nodiscard]] int accessIndex() const override { return m_f.accessIndex; }
    [[nodiscard]] int trimmersNumber() const override { return m_f.trimmersNumber; }
    [[nodiscard]] std::vector<const ParamsTextDTO *> translations() const override
    {
        return ApiJson::pointers<ParamsTextDTO>(m_f.translations);
    }
};

struct ControlBoardDiagnosticsApiFields {
    ControlBoardInputApiDTO inputs;
    ControlBoardPhysicalDipSwitchApiDTO dipSwitches;
    ControlBoardTrimmerApiDTO trimmers;
};

class ControlBoardDiagnosticsApiDTO : public ControlBoardDiagnosticsDTO, public ApiJson::ApiRecord<ControlBoardDiagnosticsApiDTO, ControlBoardDiagnosticsApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardDiagnosticsApiDTO";
    static constexpr auto kJson = std::tuple{
        ApiJson::field("inputs", &Fields::inputs),
        ApiJson::field("dipSwitches", &Fields::dipSwitches),
        ApiJson::field("trimmers", &Fields::trimmers),
    };

    [[nodiscard]] const ControlBoardInputApiDTO &inputs() const override { return m_f.inputs; }
    [[nodiscard]] const ControlBoardPhysicalDipSwitchApiDTO &dipSwitches() const override { return m_f.dipSwitches; }
    [[nodiscard]] const ControlBoardTrimmerApiDTO &trimmers() const override { return m_f.trimmers; }
};

class ControlBoardModelSettingsApiDTO : public ControlBoardModelSettingsDTO {
public:
    ControlBoardModelSettingsApiDTO() = default;
    ControlBoardModelSettingsApiDTO(int enginesNumber, std::vector<std::vector<ControlBoardParameterApiDTO>> parameters,
                                    std::vector<ControlBoardDipSwitchApiDTO> dipSwitches,
                                    std::vector<ControlBoardOutputApiDTO> outputs, QStringList models,
                                    std::optional<ControlBoardDiagnosticsApiDTO> diagnostics)
        : m_enginesNumber(enginesNumber)
        , m_parameters(std::move(parameters))
        , m_dipSwitches(std::move(dipSwitches))
        , m_outputs(std::move(outputs))
        , m_models(std::move(models))
        , m_diagnostics(std::move(diagnostics))
    {
    }
    static ControlBoardModelSettingsApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    /// The text stored in the local model row: compact JSON of toJson().
    [[nodiscard]] QString toStoredText() const;
    /// Reads a stored settings text back. Throws JsonFormatError when the text
    /// is not JSON or not a JSON object, and the reading errors of fromJson.
    static ControlBoardModelSettingsApiDTO fromStoredText(const QString &text);

    [[nodiscard]] int enginesNumber() const override { return m_enginesNumber; }
    [[nodiscard]] std::vector<std::vector<const ControlBoardParameterDTO *>> parameters() const override;
    [[nodiscard]] std::vector<const ControlBoardDipSwitchDTO *> dipSwitches() const override;
    [[nodiscard]] std::vector<const ControlBoardOutputDTO *> outputs() const override;
    [[nodiscard]] QStringList models() const override { return m_models; }
    [[nodiscard]] const ControlBoardDiagnosticsDTO *diagnostics() const override
    {
        return m_diagnostics ? &*m_diagnostics : nullptr;
    }

private:
    int m_enginesNumber = 0;
    std::vector<std::vector<ControlBoardParameterApiDTO>> m_parameters;
    std::vector<ControlBoardDipSwitchApiDTO> m_dipSwitches;
    std::vector<ControlBoardOutputApiDTO> m_outputs;
    QStringList m_models;
    std::optional<ControlBoardDiagnosticsApiDTO> m_diagnostics;
};
