#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/control_board_model_settings_dto.h"

#include <QJsonObject>

#include <optional>
#include <vector>

// REST records of a board model's settings: the "settings" object of a full
// model, and (as compact JSON in the same key order) the text stored in the
// local model row. Every key is required except "diagnostics" and the two
// label texts.

class ParamsTextApiDTO : public ParamsTextDTO {
public:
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

class ControlBoardParameterDataApiDTO : public ControlBoardParameterDataDTO {
public:
    ControlBoardParameterDataApiDTO(DataType type, QString unit, int min, int max)
        : m_type(type)
        , m_unit(std::move(unit))
        , m_min(min)
        , m_max(max)
    {
    }
    static ControlBoardParameterDataApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] DataType type() const override { return m_type; }
    [[nodiscard]] QString unit() const override { return m_unit; }
    [[nodiscard]] int min() const override { return m_min; }
    [[nodiscard]] int max() const override { return m_max; }

private:
    DataType m_type;
    QString m_unit;
    int m_min;
    int m_max;
};

class ControlBoardParameterApiDTO : public ControlBoardParameterDTO {
public:
    ControlBoardParameterApiDTO(ParamsTextApiDTO text, ControlBoardParameterDataApiDTO dataType, int accessIndex)
        : m_text(std::move(text))
        , m_dataType(std::move(dataType))
        , m_accessIndex(accessIndex)
    {
    }
    static ControlBoardParameterApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] const ParamsTextApiDTO &text() const override { return m_text; }
    [[nodiscard]] const ControlBoardParameterDataApiDTO &dataType() const override { return m_dataType; }
    [[nodiscard]] int accessIndex() const override { return m_accessIndex; }

private:
    ParamsTextApiDTO m_text;
    ControlBoardParameterDataApiDTO m_dataType;
    int m_accessIndex;
};

class ControlBoardDipSwitchBitApiDTO : public ControlBoardDipSwitchBitDTO {
public:
    ControlBoardDipSwitchBitApiDTO(int dipSwitch, ParamsTextApiDTO text, bool visible)
        : m_dipSwitch(dipSwitch)
        , m_text(std::move(text))
        , m_visible(visible)
    {
    }
    static ControlBoardDipSwitchBitApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    /// Switch number as the backend gives it (the entities do not use it).
    [[nodiscard]] int dipSwitch() const { return m_dipSwitch; }
    [[nodiscard]] const ParamsTextApiDTO &text() const override { return m_text; }
    [[nodiscard]] bool visible() const override { return m_visible; }

private:
    int m_dipSwitch;
    ParamsTextApiDTO m_text;
    bool m_visible;
};

class ControlBoardDipSwitchApiDTO : public ControlBoardDipSwitchDTO {
public:
    ControlBoardDipSwitchApiDTO(int accessIndex, int mainDipSwitchNumber, std::vector<ControlBoardDipSwitchBitApiDTO> bits)
        : m_accessIndex(accessIndex)
        , m_mainDipSwitchNumber(mainDipSwitchNumber)
        , m_bits(std::move(bits))
    {
    }
    static ControlBoardDipSwitchApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] int accessIndex() const override { return m_accessIndex; }
    [[nodiscard]] int mainDipSwitchNumber() const override { return m_mainDipSwitchNumber; }
    [[nodiscard]] std::vector<const ControlBoardDipSwitchBitDTO *> bits() const override;

private:
    int m_accessIndex;
    int m_mainDipSwitchNumber;
    std::vector<ControlBoardDipSwitchBitApiDTO> m_bits;
};

class ControlBoardOutputFunctionValueApiDTO : public ControlBoardOutputFunctionValueDTO {
public:
    ControlBoardOutputFunctionValueApiDTO(ParamsTextApiDTO text, int value)
        : m_text(std::move(text))
        , m_value(value)
    {
    }
    static ControlBoardOutputFunctionValueApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] const ParamsTextApiDTO &text() const override { return m_text; }
    [[nodiscard]] int value() const override { return m_value; }

private:
    ParamsTextApiDTO m_text;
    int m_value;
};

class ControlBoardOutputFunctionApiDTO : public ControlBoardOutputFunctionDTO {
public:
    ControlBoardOutputFunctionApiDTO(ParamsTextApiDTO text, std::vector<ControlBoardOutputFunctionValueApiDTO> values)
        : m_text(std::move(text))
        , m_values(std::move(values))
    {
    }
    static ControlBoardOutputFunctionApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] const ParamsTextApiDTO &text() const override { return m_text; }
    [[nodiscard]] std::vector<const ControlBoardOutputFunctionValueDTO *> values() const override;

private:
    ParamsTextApiDTO m_text;
    std::vector<ControlBoardOutputFunctionValueApiDTO> m_values;
};

class ControlBoardOutputApiDTO : public ControlBoardOutputDTO {
public:
    ControlBoardOutputApiDTO(int accessIndex, std::vector<ControlBoardOutputFunctionApiDTO> functions)
        : m_accessIndex(accessIndex)
        , m_functions(std::move(functions))
    {
    }
    static ControlBoardOutputApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] int accessIndex() const override { return m_accessIndex; }
    [[nodiscard]] std::vector<const ControlBoardOutputFunctionDTO *> functions() const override;

private:
    int m_accessIndex;
    std::vector<ControlBoardOutputFunctionApiDTO> m_functions;
};

class ControlBoardInputApiDTO : public ControlBoardInputDTO {
public:
    ControlBoardInputApiDTO(int accessIndex, std::vector<ParamsTextApiDTO> translations, QList<int> types)
        : m_accessIndex(accessIndex)
        , m_translations(std::move(translations))
        , m_types(std::move(types))
    {
    }
    static ControlBoardInputApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] int accessIndex() const override { return m_accessIndex; }
    [[nodiscard]] std::vector<const ParamsTextDTO *> translations() const override;
    [[nodiscard]] QList<int> types() const override { return m_types; }

private:
    int m_accessIndex;
    std::vector<ParamsTextApiDTO> m_translations;
    QList<int> m_types;
};

class ControlBoardPhysicalDipSwitchApiDTO : public ControlBoardPhysicalDipSwitchDTO {
public:
    ControlBoardPhysicalDipSwitchApiDTO(int accessIndex, int dipSwitchesNumber)
        : m_accessIndex(accessIndex)
        , m_dipSwitchesNumber(dipSwitchesNumber)
    {
    }
    static ControlBoardPhysicalDipSwitchApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] int accessIndex() const override { return m_accessIndex; }
    [[nodiscard]] int dipSwitchesNumber() const override { return m_dipSwitchesNumber; }

private:
    int m_accessIndex;
    int m_dipSwitchesNumber;
};

class ControlBoardTrimmerApiDTO : public ControlBoardModelTrimmerDTO {
public:
    ControlBoardTrimmerApiDTO(int accessIndex, int trimmersNumber, std::vector<ParamsTextApiDTO> translations)
        : m_accessIndex(accessIndex)
        , m_trimmersNumber(trimmersNumber)
        , m_translations(std::move(translations))
    {
    }
    static ControlBoardTrimmerApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] int accessIndex() const override { return m_accessIndex; }
    [[nodiscard]] int trimmersNumber() const override { return m_trimmersNumber; }
    [[nodiscard]] std::vector<const ParamsTextDTO *> translations() const override;

private:
    int m_accessIndex;
    int m_trimmersNumber;
    std::vector<ParamsTextApiDTO> m_translations;
};

class ControlBoardDiagnosticsApiDTO : public ControlBoardDiagnosticsDTO {
public:
    ControlBoardDiagnosticsApiDTO(ControlBoardInputApiDTO inputs, ControlBoardPhysicalDipSwitchApiDTO dipSwitches,
                                  ControlBoardTrimmerApiDTO trimmers)
        : m_inputs(std::move(inputs))
        , m_dipSwitches(std::move(dipSwitches))
        , m_trimmers(std::move(trimmers))
    {
    }
    static ControlBoardDiagnosticsApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] const ControlBoardInputApiDTO &inputs() const override { return m_inputs; }
    [[nodiscard]] const ControlBoardPhysicalDipSwitchApiDTO &dipSwitches() const override { return m_dipSwitches; }
    [[nodiscard]] const ControlBoardTrimmerApiDTO &trimmers() const override { return m_trimmers; }

private:
    ControlBoardInputApiDTO m_inputs;
    ControlBoardPhysicalDipSwitchApiDTO m_dipSwitches;
    ControlBoardTrimmerApiDTO m_trimmers;
};

class ControlBoardModelSettingsApiDTO : public ControlBoardModelSettingsDTO {
public:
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
    int m_enginesNumber;
    std::vector<std::vector<ControlBoardParameterApiDTO>> m_parameters;
    std::vector<ControlBoardDipSwitchApiDTO> m_dipSwitches;
    std::vector<ControlBoardOutputApiDTO> m_outputs;
    QStringList m_models;
    std::optional<ControlBoardDiagnosticsApiDTO> m_diagnostics;
};
