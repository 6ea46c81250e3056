// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/api/dto/control_board_model_settings_api_dto.h"

#include "models/api/api_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace ApiJson;

namespace {

// Shared by the reader and the writer of ParamsTextApiDTO so that the two keys cannot drift apart.
// The members are called longText and shortText because long and short are reserved words in C++.
const QString kLong = QStringLiteral("long");
const QString kShort = QStringLiteral("short");

} // namespace

// Both texts are optional and become empty strings when absent. The difference is not kept:
// toJson() writes both keys, so an object without "short" comes back with an empty one.
ParamsTextApiDTO ParamsTextApiDTO::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("ParamsTextApiDTO"));
    return ParamsTextApiDTO({r.optString(kLong).value_or(QString()), r.optString(kShort).value_or(QString())});
}

OrderedJsonObject ParamsTextApiDTO::toJson() const
{
    OrderedJsonObject json;
    json.insert(kLong, m_f.longText).insert(kShort, m_f.shortText);
    return json;
}

// Reads the settings strictly, apart from "diagnostics", which may be absent. The parameters are a
// list of pages, each a list of parameters, so they need the loop below instead of a single
// objectArray() call.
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
        // Checked before toArray(), which would turn any other value into an empty array and hide
        // the error as an empty page.
        if (!pages.at(i).isArray())
            r.fail(where, QStringLiteral("must be an array"));
        // The context includes the page, and readObjects() appends the item. A bad first parameter
        // on the second page is reported under "ControlBoardModelSettingsApiDTO.parameters[1][0]".
        parameters.push_back(readObjects<ControlBoardParameterApiDTO>(
            pages.at(i).toArray(), r.record() + QLatin1Char('.') + where,
            [](const QJsonObject &item) { return ControlBoardParameterApiDTO::fromJson(item); }));
    }

    auto dipSwitches = objectArray<ControlBoardDipSwitchApiDTO>(r, QStringLiteral("dipSwitches"));
    auto outputs = objectArray<ControlBoardOutputApiDTO>(r, QStringLiteral("outputs"));
    QStringList models = stringArray(r, QStringLiteral("models"));
    auto diagnostics = optObject<ControlBoardDiagnosticsApiDTO>(r, QStringLiteral("diagnostics"));
    // The fields are filled by position, in their declared order. The lists are moved because they
    // are not used again here.
    return ControlBoardModelSettingsApiDTO(ControlBoardModelSettingsApiFields{
        engines, std::move(parameters), std::move(dipSwitches), std::move(outputs), std::move(models),
        std::move(diagnostics)});
}

OrderedJsonObject ControlBoardModelSettingsApiDTO::toJson() const
{
    // One inner array is written per page, so the grouping and order survive; an empty page stays
    // in place as an empty array and later pages keep their index.
    OrderedJsonArray pages;
    for (const auto &page : m_f.parameters)
        pages.append(toJsonArray(page));
    OrderedJsonObject json;
    json.insert(QStringLiteral("enginesNumber"), m_f.enginesNumber)
        .insert(QStringLiteral("parameters"), pages)
        .insert(QStringLiteral("dipSwitches"), toJsonArray(m_f.dipSwitches))
        .insert(QStringLiteral("outputs"), toJsonArray(m_f.outputs))
        .insert(QStringLiteral("models"), OrderedJsonArray::ofStrings(m_f.models));
    // Absent diagnostics are written as an explicit null, which keeps the key in the output.
    if (m_f.diagnostics)
        json.insert(QStringLiteral("diagnostics"), m_f.diagnostics->toJson());
    else
        json.insert(QStringLiteral("diagnostics"), QJsonValue(QJsonValue::Null));
    return json;
}

QString ControlBoardModelSettingsApiDTO::toStoredText() const
{
    // The inner toJson() builds the ordered object and the outer one serialises it to bytes, which
    // are decoded as UTF-8. fromStoredText() encodes with UTF-8 again, so text outside ASCII
    // survives the round trip.
    return QString::fromUtf8(toJson().toJson());
}

// The reverse of toStoredText(). After parsing, the text passes through fromJson(), so stored
// settings meet the same checks as an answer from the backend, and text lacking a required key
// throws.
ControlBoardModelSettingsApiDTO ControlBoardModelSettingsApiDTO::fromStoredText(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Tested before the object check because a failed parse yields an empty document, which would
    // otherwise be reported as "not a JSON object" without the parser's reason.
    if (error.error != QJsonParseError::NoError) {
        throw JsonFormatError(
            QStringLiteral("Stored model settings are not JSON (%1)").arg(error.errorString()).toStdString());
    }
    // Valid JSON can also be an array at the top level, for which object() would return an empty
    // object and the error would wrongly point to a missing key.
    if (!doc.isObject())
        throw JsonFormatError("Stored model settings are not a JSON object");
    return fromJson(doc.object());
}
