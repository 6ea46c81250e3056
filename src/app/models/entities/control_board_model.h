#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/control_board_dto.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A board model and the layout of its settings: which parameters, DIP-switch
// groups, outputs and diagnostics values the board screens show, and where
// each value lives in the board's parameter image or diagnostics block.
// Immutable values; none of them defines value equality.

/// Two labels of one setting; each is a translation key or a plain text.
class ParamsText {
public:
    ParamsText(QString longText, QString shortText)
        : m_long(std::move(longText))
        , m_short(std::move(shortText))
    {
    }
    static ParamsText fromDTO(const ParamsTextDTO &dto);

    /// Description line ("long").
    [[nodiscard]] const QString &longText() const { return m_long; }
    /// Title ("short").
    [[nodiscard]] const QString &shortText() const { return m_short; }

private:
    QString m_long;
    QString m_short;
};

class ControlBoardParameterData {
public:
    ControlBoardParameterData(DataType type, QString unit, int min, int max)
        : m_type(type)
        , m_unit(std::move(unit))
        , m_min(min)
        , m_max(max)
    {
    }
    static ControlBoardParameterData fromDTO(const ControlBoardParameterDataDTO &dto);

    [[nodiscard]] DataType type() const { return m_type; }
    [[nodiscard]] const QString &unit() const { return m_unit; }
    [[nodiscard]] int min() const { return m_min; }
    [[nodiscard]] int max() const { return m_max; }

private:
    DataType m_type;
    QString m_unit;
    int m_min;
    int m_max;
};

/// A byte parameter is the byte at accessIndex; a word parameter the 16-bit
/// little-endian value at bytes 2*accessIndex and 2*accessIndex+1.
class ControlBoardParameter {
public:
    ControlBoardParameter(ParamsText text, ControlBoardParameterData dataType, int accessIndex)
        : m_text(std::move(text))
        , m_dataType(std::move(dataType))
        , m_accessIndex(accessIndex)
    {
    }
    static ControlBoardParameter fromDTO(const ControlBoardParameterDTO &dto);

    [[nodiscard]] const ParamsText &text() const { return m_text; }
    [[nodiscard]] const ControlBoardParameterData &dataType() const { return m_dataType; }
    [[nodiscard]] int accessIndex() const { return m_accessIndex; }

private:
    ParamsText m_text;
    ControlBoardParameterData m_dataType;
    int m_accessIndex;
};

class ControlBoardDipSwitchBit {
public:
    ControlBoardDipSwitchBit(ParamsText text, bool visible)
        : m_text(std::move(text))
        , m_visible(visible)
    {
    }
    static ControlBoardDipSwitchBit fromDTO(const ControlBoardDipSwitchBitDTO &dto);

    [[nodiscard]] const ParamsText &text() const { return m_text; }
    [[nodiscard]] bool visible() const { return m_visible; }

private:
    ParamsText m_text;
    bool m_visible;
};

/// Sixteen switches in the word at word index accessIndex; bits[i] is bit i,
/// shown as "[mainDipSwitchNumber + i] short".
class ControlBoardDipSwitch {
public:
    ControlBoardDipSwitch(int accessIndex, int mainDipSwitchNumber, QList<ControlBoardDipSwitchBit> bits)
        : m_accessIndex(accessIndex)
        , m_mainDipSwitchNumber(mainDipSwitchNumber)
        , m_bits(std::move(bits))
    {
    }
    static ControlBoardDipSwitch fromDTO(const ControlBoardDipSwitchDTO &dto);

    [[nodiscard]] int accessIndex() const { return m_accessIndex; }
    [[nodiscard]] int mainDipSwitchNumber() const { return m_mainDipSwitchNumber; }
    [[nodiscard]] const QList<ControlBoardDipSwitchBit> &bits() const { return m_bits; }

private:
    int m_accessIndex;
    int m_mainDipSwitchNumber;
    QList<ControlBoardDipSwitchBit> m_bits;
};

class ControlBoardOutputFunctionValue {
public:
    ControlBoardOutputFunctionValue(ParamsText text, int value)
        : m_text(std::move(text))
        , m_value(value)
    {
    }
    static ControlBoardOutputFunctionValue fromDTO(const ControlBoardOutputFunctionValueDTO &dto);

    [[nodiscard]] const ParamsText &text() const { return m_text; }
    [[nodiscard]] int value() const { return m_value; }

private:
    ParamsText m_text;
    int m_value;
};

class ControlBoardOutputFunction {
public:
    ControlBoardOutputFunction(ParamsText text, QList<ControlBoardOutputFunctionValue> values)
        : m_text(std::move(text))
        , m_values(std::move(values))
    {
    }
    static ControlBoardOutputFunction fromDTO(const ControlBoardOutputFunctionDTO &dto);

    [[nodiscard]] const ParamsText &text() const { return m_text; }
    [[nodiscard]] const QList<ControlBoardOutputFunctionValue> &values() const { return m_values; }

private:
    ParamsText m_text;
    QList<ControlBoardOutputFunctionValue> m_values;
};

/// One output in the word at word index accessIndex: four 4-bit values, the
/// least significant nibble first.
class ControlBoardOutput {
public:
    ControlBoardOutput(int accessIndex, QList<ControlBoardOutputFunction> functions)
        : m_accessIndex(accessIndex)
        , m_functions(std::move(functions))
    {
    }
    static ControlBoardOutput fromDTO(const ControlBoardOutputDTO &dto);

    [[nodiscard]] int accessIndex() const { return m_accessIndex; }
    [[nodiscard]] const QList<ControlBoardOutputFunction> &functions() const { return m_functions; }

private:
    int m_accessIndex;
    QList<ControlBoardOutputFunction> m_functions;
};

/// Input states are bits of the word at word position accessIndex of the
/// diagnostics block; types[i] is the rest value of input i.
class ControlBoardInput {
public:
    ControlBoardInput(int accessIndex, QList<ParamsText> translations, QList<int> types)
        : m_accessIndex(accessIndex)
        , m_translations(std::move(translations))
        , m_types(std::move(types))
    {
    }
    static ControlBoardInput fromDTO(const ControlBoardInputDTO &dto);

    [[nodiscard]] int accessIndex() const { return m_accessIndex; }
    [[nodiscard]] const QList<ParamsText> &translations() const { return m_translations; }
    [[nodiscard]] const QList<int> &types() const { return m_types; }

private:
    int m_accessIndex;
    QList<ParamsText> m_translations;
    QList<int> m_types;
};

class ControlBoardPhysicalDipSwitch {
public:
    ControlBoardPhysicalDipSwitch(int accessIndex, int dipSwitchesNumber)
        : m_accessIndex(accessIndex)
        , m_dipSwitchesNumber(dipSwitchesNumber)
    {
    }
    static ControlBoardPhysicalDipSwitch fromDTO(const ControlBoardPhysicalDipSwitchDTO &dto);

    [[nodiscard]] int accessIndex() const { return m_accessIndex; }
    [[nodiscard]] int dipSwitchesNumber() const { return m_dipSwitchesNumber; }

private:
    int m_accessIndex;
    int m_dipSwitchesNumber;
};

/// trimmersNumber one-byte values from byte position accessIndex on.
class ControlBoardTrimmer {
public:
    ControlBoardTrimmer(int accessIndex, int trimmersNumber, QList<ParamsText> translations)
        : m_accessIndex(accessIndex)
        , m_trimmersNumber(trimmersNumber)
        , m_translations(std::move(translations))
    {
    }
    static ControlBoardTrimmer fromDTO(const ControlBoardModelTrimmerDTO &dto);

    [[nodiscard]] int accessIndex() const { return m_accessIndex; }
    [[nodiscard]] int trimmersNumber() const { return m_trimmersNumber; }
    [[nodiscard]] const QList<ParamsText> &translations() const { return m_translations; }

private:
    int m_accessIndex;
    int m_trimmersNumber;
    QList<ParamsText> m_translations;
};

class ControlBoardDiagnostics {
public:
    ControlBoardDiagnostics(ControlBoardInput inputs, ControlBoardPhysicalDipSwitch dipSwitches,
                            ControlBoardTrimmer trimmers)
        : m_inputs(std::move(inputs))
        , m_dipSwitches(std::move(dipSwitches))
        , m_trimmers(std::move(trimmers))
    {
    }
    static ControlBoardDiagnostics fromDTO(const ControlBoardDiagnosticsDTO &dto);

    [[nodiscard]] const ControlBoardInput &inputs() const { return m_inputs; }
    [[nodiscard]] const ControlBoardPhysicalDipSwitch &dipSwitches() const { return m_dipSwitches; }
    [[nodiscard]] const ControlBoardTrimmer &trimmers() const { return m_trimmers; }

private:
    ControlBoardInput m_inputs;
    ControlBoardPhysicalDipSwitch m_dipSwitches;
    ControlBoardTrimmer m_trimmers;
};

class ControlBoardModelSettings {
public:
    ControlBoardModelSettings(int enginesNumber, QList<QList<ControlBoardParameter>> parameters,
                              QList<ControlBoardDipSwitch> dipSwitches, QList<ControlBoardOutput> outputs,
                              QStringList models, std::optional<ControlBoardDiagnostics> diagnostics)
        : m_enginesNumber(enginesNumber)
        , m_parameters(std::move(parameters))
        , m_dipSwitches(std::move(dipSwitches))
        , m_outputs(std::move(outputs))
        , m_models(std::move(models))
        , m_diagnostics(std::move(diagnostics))
    {
    }
    static ControlBoardModelSettings fromDTO(const ControlBoardModelSettingsDTO &dto);

    /// 2 or more: the board also has a second-engine parameter image.
    [[nodiscard]] int enginesNumber() const { return m_enginesNumber; }
    [[nodiscard]] bool hasSecondEngine() const { return m_enginesNumber >= 2; }
    /// One list per engine: the first addresses the main image, the others the
    /// second-engine image.
    [[nodiscard]] const QList<QList<ControlBoardParameter>> &parameters() const { return m_parameters; }
    [[nodiscard]] const QList<ControlBoardDipSwitch> &dipSwitches() const { return m_dipSwitches; }
    [[nodiscard]] const QList<ControlBoardOutput> &outputs() const { return m_outputs; }
    /// Variant names, indexed by the model index in the board's status block.
    [[nodiscard]] const QStringList &models() const { return m_models; }
    [[nodiscard]] const std::optional<ControlBoardDiagnostics> &diagnostics() const { return m_diagnostics; }

private:
    int m_enginesNumber;
    QList<QList<ControlBoardParameter>> m_parameters;
    QList<ControlBoardDipSwitch> m_dipSwitches;
    QList<ControlBoardOutput> m_outputs;
    QStringList m_models;
    std::optional<ControlBoardDiagnostics> m_diagnostics;
};

/// A reference to a board model by its board identifier (external code).
class ControlBoardModelRelation {
public:
    ControlBoardModelRelation(QString externalCode, QString name)
        : m_externalCode(std::move(externalCode))
        , m_name(std::move(name))
    {
    }
    static ControlBoardModelRelation fromDTO(const ControlBoardModelRelationDTO &dto);

    [[nodiscard]] const QString &externalCode() const { return m_externalCode; }
    [[nodiscard]] const QString &name() const { return m_name; }

private:
    QString m_externalCode;
    QString m_name;
};

class ControlBoardModel {
public:
    ControlBoardModel(qint64 id, QString externalCode, QString name, ControlBoardModelSettings settings)
        : m_id(id)
        , m_externalCode(std::move(externalCode))
        , m_name(std::move(name))
        , m_settings(std::move(settings))
    {
    }
    static ControlBoardModel fromDTO(const ControlBoardModelDTO &dto);

    [[nodiscard]] qint64 id() const { return m_id; }
    /// The board identifier the boards report (for example "12.2").
    [[nodiscard]] const QString &externalCode() const { return m_externalCode; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const ControlBoardModelSettings &settings() const { return m_settings; }
    [[nodiscard]] ControlBoardModelRelation toRelation() const { return {m_externalCode, m_name}; }

private:
    qint64 m_id;
    QString m_externalCode;
    QString m_name;
    ControlBoardModelSettings m_settings;
};
