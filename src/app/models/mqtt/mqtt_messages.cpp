// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/mqtt/mqtt_messages.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Must equal MqttKeys::password, since both log texts find the value to mask by this key.
const QString kPassword = QStringLiteral("Password");

QJsonArray toJsonArray(const DeviceBytes &bytes, const char *what)
{
    HexUtils::checkBytes(bytes, what);
    QJsonArray out;
    for (int b : bytes)
        out.append(b);
    return out;
}

// Takes the object by value, so the caller's answer keeps its real password.
QJsonObject masked(QJsonObject object)
{
    // Without this test, insert() would add a "Password" key to answers that have none.
    if (object.contains(kPassword))
        object.insert(kPassword, MqttApiRequest::kMask);
    return object;
}

} // namespace

// --- request ----------------------------------------------------------------

OrderedJsonObject MqttApiRequest::toJson() const
{
    OrderedJsonObject msg;
    // Goes through the list in order, so "ID" stays the first key sent.
    for (const auto &[key, value] : message)
        msg.insert(key, value);
    OrderedJsonObject out;
    out.insert(QStringLiteral("topic"), topic);
    out.insert(QStringLiteral("message"), msg);
    out.insertOptional(QStringLiteral("timeout"), timeout);
    return out;
}

// Unlike toJson(), the result does not keep the sending order, because QJsonObject sorts its keys;
// of a repeated key the last value stays.
QJsonObject MqttApiRequest::messageObject() const
{
    QJsonObject out;
    for (const auto &[key, value] : message)
        out.insert(key, value);
    return out;
}

QByteArray MqttApiRequest::toLogText() const
{
    // Masks a copy, so the request itself can still be sent with its password.
    MqttApiRequest copy = *this;
    for (auto &[key, value] : copy.message)
        if (key == kPassword)
            value = kMask;
    return copy.toJson().toJson();
}

QByteArray mqttAnswerLogText(const QJsonObject &answer)
{
    return QJsonDocument(masked(answer)).toJson(QJsonDocument::Compact);
}

// The key is unused here; it is taken so that MqttValueRequest::toJson() can call each overload
// the same way.
QJsonValue MqttValue::toJson(const QString &value, const char *)
{
    return value;
}

QJsonValue MqttValue::toJson(int value, const char *)
{
    return value;
}

QJsonValue MqttValue::toJson(bool value, const char *)
{
    return value;
}

QJsonValue MqttValue::toJson(const DeviceBytes &value, const char *key)
{
    // The key also serves as the name of the list in the byte check.
    return toJsonArray(value, key);
}

// --- answers ----------------------------------------------------------------

namespace MqttAnswer {

DeviceBytes bytes(const QJsonObject &json, const QString &key, const QString &record)
{
    const JsonReader reader(json, record);
    const QJsonArray list = reader.requireArray(key);
    // No board image comes near this; a longer list is not a board's answer.
    if (list.size() > 65536)
        reader.fail(key, QStringLiteral("is longer than 65536 bytes"));
    DeviceBytes out;
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue v = list.at(i);
        if (!v.isDouble())
            reader.fail(key, QStringLiteral("element %1 is not a number").arg(i));
        // The fraction goes before the range test: 255.9 becomes 255 and passes, -0.5 becomes -0
        // and passes, 256 fails.
        const double n = std::trunc(v.toDouble());
        // Written as a negation so that NaN, for which both comparisons are false, is refused too.
        if (!(n >= 0 && n <= 255))
            reader.fail(key, QStringLiteral("element %1 is not a byte (0-255)").arg(i));
        out.append(static_cast<int>(n));
    }
    return out;
}

QString text(const QJsonObject &json, const QString &key, const QString &record)
{
    return JsonReader(json, record).requireString(key);
}

bool retSuccess(const QJsonObject &json, const QString &record)
{
    const JsonReader reader(json, record);
    const QString key = QStringLiteral("Ret");
    const QJsonValue v = json.value(key);
    // A missing key gives an undefined value, so this one test covers both an absent "Ret" and one
    // of another type.
    if (!v.isDouble())
        reader.fail(key, QStringLiteral("is missing or not a number"));
    // 0 and 0.5 count as success, 1 and -1 do not.
    return std::trunc(v.toDouble()) == 0;
}

} // namespace MqttAnswer
