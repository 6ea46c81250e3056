#include "models/api/dto/control_board_model_settings_api_dto.h"

#include "models/api/api_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace ApiJson;

namespace {

const QString kLong = QStringLiteral("long");
const QString kShort = QStringLiteral("short");
const QString kText = QStringLiteral("text");
const QString kAccessIndex = QStringLiteral("accessIndex");
const QString kTranslations = QStringLiteral("translations");


OrderedJsonArray stringsToJson(const QStringList &list)
{
    OrderedJsonArray out;
    for (const QString &s : list)
        out.append(QJsonValue(s));
    return out;
}

} // namespace

ParamsTextApiDTO ParamsTextApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ParamsTextApiDTO"));
    return {r.optString(kLong).value_or(QString()), r.optString(kShort).value_or(QString())};
}

OrderedJsonObject ParamsTextApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kLong, m_long).insert(kShort, m_short);
    return json;
}

ControlBoardParameterDataApiDTO ControlBoardParameterDataApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardParameterDataApiDTO"));
    return {ApiJson::dataType(r, QStringLiteral("type")), r.requireString(QStringLiteral("unit")), int32(r, QStringLiteral("min")),
            int32(r, QStringLiteral("max"))};
}

OrderedJsonObject ControlBoardParameterDataApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("type"), Enums::dataTypeValue(m_type))
        .insert(QStringLiteral("unit"), m_unit)
        .insert(QStringLiteral("min"), m_min)
        .insert(QStringLiteral("max"), m_max);
    return json;
}

ControlBoardParameterApiDTO ControlBoardParameterApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardParameterApiDTO"));
    return {object<ParamsTextApiDTO>(r, kText),
            object<ControlBoardParameterDataApiDTO>(r, QStringLiteral("dataType")), int32(r, kAccessIndex)};
}

OrderedJsonObject ControlBoardParameterApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kText, m_text.toJson()).insert(QStringLiteral("dataType"), m_dataType.toJson()).insert(kAccessIndex, m_accessIndex);
    return json;
}

ControlBoardDipSwitchBitApiDTO ControlBoardDipSwitchBitApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardDipSwitchBitApiDTO"));
    return {int32(r, QStringLiteral("dipSwitch")), object<ParamsTextApiDTO>(r, kText),
            r.requireBool(QStringLiteral("visible"))};
}

OrderedJsonObject ControlBoardDipSwitchBitApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("dipSwitch"), m_dipSwitch).insert(kText, m_text.toJson()).insert(QStringLiteral("visible"), m_visible);
    return json;
}

ControlBoardDipSwitchApiDTO ControlBoardDipSwitchApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardDipSwitchApiDTO"));
    return {int32(r, kAccessIndex), int32(r, QStringLiteral("mainDipSwitchNumber")),
            objectArray<ControlBoardDipSwitchBitApiDTO>(r, QStringLiteral("bits"))};
}

OrderedJsonObject ControlBoardDipSwitchApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kAccessIndex, m_accessIndex)
        .insert(QStringLiteral("mainDipSwitchNumber"), m_mainDipSwitchNumber)
        .insert(QStringLiteral("bits"), toJsonArray(m_bits));
    return json;
}

std::vector<const ControlBoardDipSwitchBitDTO *> ControlBoardDipSwitchApiDTO::bits() const
{
    return pointers<ControlBoardDipSwitchBitDTO>(m_bits);
}

ControlBoardOutputFunctionValueApiDTO ControlBoardOutputFunctionValueApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardOutputFunctionValueApiDTO"));
    return {object<ParamsTextApiDTO>(r, kText), int32(r, QStringLiteral("value"))};
}

OrderedJsonObject ControlBoardOutputFunctionValueApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kText, m_text.toJson()).insert(QStringLiteral("value"), m_value);
    return json;
}

ControlBoardOutputFunctionApiDTO ControlBoardOutputFunctionApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardOutputFunctionApiDTO"));
    return {object<ParamsTextApiDTO>(r, kText),
            objectArray<ControlBoardOutputFunctionValueApiDTO>(r, QStringLiteral("values"))};
}

OrderedJsonObject ControlBoardOutputFunctionApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kText, m_text.toJson()).insert(QStringLiteral("values"), toJsonArray(m_values));
    return json;
}

std::vector<const ControlBoardOutputFunctionValueDTO *> ControlBoardOutputFunctionApiDTO::values() const
{
    return pointers<ControlBoardOutputFunctionValueDTO>(m_values);
}

ControlBoardOutputApiDTO ControlBoardOutputApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardOutputApiDTO"));
    return {int32(r, kAccessIndex), objectArray<ControlBoardOutputFunctionApiDTO>(r, QStringLiteral("functions"))};
}

OrderedJsonObject ControlBoardOutputApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kAccessIndex, m_accessIndex).insert(QStringLiteral("functions"), toJsonArray(m_functions));
    return json;
}

std::vector<const ControlBoardOutputFunctionDTO *> ControlBoardOutputApiDTO::functions() const
{
    return pointers<ControlBoardOutputFunctionDTO>(m_functions);
}

ControlBoardInputApiDTO ControlBoardInputApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardInputApiDTO"));
    return {int32(r, kAccessIndex), objectArray<ParamsTextApiDTO>(r, kTranslations),
            intArray(r, QStringLiteral("types"))};
}

OrderedJsonObject ControlBoardInputApiDTO::toJson() const
{
    OrderedJsonArray types;
    for (int t : m_types)
        types.append(QJsonValue(t));
    OrderedJsonObject json;
    json.insert(kAccessIndex, m_accessIndex).insert(kTranslations, toJsonArray(m_translations)).insert(QStringLiteral("types"), types);
    return json;
}

std::vector<const ParamsTextDTO *> ControlBoardInputApiDTO::translations() const
{
    return pointers<ParamsTextDTO>(m_translations);
}

ControlBoardPhysicalDipSwitchApiDTO ControlBoardPhysicalDipSwitchApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardPhysicalDipSwitchApiDTO"));
    return {int32(r, kAccessIndex), int32(r, QStringLiteral("dipSwitchesNumber"))};
}

OrderedJsonObject ControlBoardPhysicalDipSwitchApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kAccessIndex, m_accessIndex).insert(QStringLiteral("dipSwitchesNumber"), m_dipSwitchesNumber);
    return json;
}

ControlBoardTrimmerApiDTO ControlBoardTrimmerApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardTrimmerApiDTO"));
    return {int32(r, kAccessIndex), int32(r, QStringLiteral("trimmersNumber")),
            objectArray<ParamsTextApiDTO>(r, kTranslations)};
}

OrderedJsonObject ControlBoardTrimmerApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kAccessIndex, m_accessIndex)
        .insert(QStringLiteral("trimmersNumber"), m_trimmersNumber)
        .insert(kTranslations, toJsonArray(m_translations));
    return json;
}

std::vector<const ParamsTextDTO *> ControlBoardTrimmerApiDTO::translations() const
{
    return pointers<ParamsTextDTO>(m_translations);
}

ControlBoardDiagnosticsApiDTO ControlBoardDiagnosticsApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardDiagnosticsApiDTO"));
    return {object<ControlBoardInputApiDTO>(r, QStringLiteral("inputs")),
            object<ControlBoardPhysicalDipSwitchApiDTO>(r, QStringLiteral("dipSwitches")),
            object<ControlBoardTrimmerApiDTO>(r, QStringLiteral("trimmers"))};
}

OrderedJsonObject ControlBoardDiagnosticsApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("inputs"), m_inputs.toJson())
        .insert(QStringLiteral("dipSwitches"), m_dipSwitches.toJson())
        .insert(QStringLiteral("trimmers"), m_trimmers.toJson());
    return json;
}

ControlBoardModelSettingsApiDTO ControlBoardModelSettingsApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ControlBoardModelSettingsApiDTO"));
    const int engines = int32(r, QStringLiteral("enginesNumber"));

    const QString parametersKey = QStringLiteral("parameters");
    const QJsonArray pages = r.requireArray(parametersKey);
    std::vector<std::vector<ControlBoardParameterApiDTO>> parameters;
    parameters.reserve(static_cast<std::size_t>(pages.size()));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString where = QStringLiteral("%1[%2]").arg(parametersKey).arg(i);
        if (!pages.at(i).isArray())
            r.fail(where, QStringLiteral("must be an array"));
        parameters.push_back(readObjects<ControlBoardParameterApiDTO>(
            pages.at(i).toArray(), r.record() + QLatin1Char('.') + where,
            [](const QJsonObject &item) { return ControlBoardParameterApiDTO::fromJson(item); }));
    }

    auto dipSwitches = objectArray<ControlBoardDipSwitchApiDTO>(r, QStringLiteral("dipSwitches"));
    auto outputs = objectArray<ControlBoardOutputApiDTO>(r, QStringLiteral("outputs"));
    QStringList models = stringArray(r, QStringLiteral("models"));
    auto diagnostics = optObject<ControlBoardDiagnosticsApiDTO>(r, QStringLiteral("diagnostics"));
    return {engines, std::move(parameters), std::move(dipSwitches), std::move(outputs), std::move(models),
            std::move(diagnostics)};
}

OrderedJsonObject ControlBoardModelSettingsApiDTO::toJson() const
{
    OrderedJsonArray pages;
    for (const auto &page : m_parameters)
        pages.append(toJsonArray(page));
    OrderedJsonObject json;
    json.insert(QStringLiteral("enginesNumber"), m_enginesNumber)
        .insert(QStringLiteral("parameters"), pages)
        .insert(QStringLiteral("dipSwitches"), toJsonArray(m_dipSwitches))
        .insert(QStringLiteral("outputs"), toJsonArray(m_outputs))
        .insert(QStringLiteral("models"), stringsToJson(m_models));
    if (m_diagnostics)
        json.insert(QStringLiteral("diagnostics"), m_diagnostics->toJson());
    else
        json.insert(QStringLiteral("diagnostics"), QJsonValue(QJsonValue::Null));
    return json;
}

QString ControlBoardModelSettingsApiDTO::toStoredText() const
{
    return QString::fromUtf8(toJson().toJson());
}

ControlBoardModelSettingsApiDTO ControlBoardModelSettingsApiDTO::fromStoredText(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw JsonFormatError(
            QStringLiteral("Stored model settings are not JSON (%1)").arg(error.errorString()).toStdString());
    }
    if (!doc.isObject())
        throw JsonFormatError("Stored model settings are not a JSON object");
    return fromJson(doc.object());
}

std::vector<std::vector<const ControlBoardParameterDTO *>> ControlBoardModelSettingsApiDTO::parameters() const
{
    std::vector<std::vector<const ControlBoardParameterDTO *>> out;
    out.reserve(m_parameters.size());
    for (const auto &page : m_parameters)
        out.push_back(pointers<ControlBoardParameterDTO>(page));
    return out;
}

std::vector<const ControlBoardDipSwitchDTO *> ControlBoardModelSettingsApiDTO::dipSwitches() const
{
    return pointers<ControlBoardDipSwitchDTO>(m_dipSwitches);
}

std::vector<const ControlBoardOutputDTO *> ControlBoardModelSettingsApiDTO::outputs() const
{
    return pointers<ControlBoardOutputDTO>(m_outputs);
}
