// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/hex_utils.h"
#include "core/utils/ordered_json.h"
#include "models/mqtt/mqtt_topic.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <optional>

/// A relay message: its keys in the order they are sent ("ID" first).
using MqttMessage = QList<QPair<QString, QJsonValue>>;

/// The body of both relay endpoints: the topic, the message for the board and
/// the time (ms) the backend waits for the board's answer.
struct MqttApiRequest {
    QString topic;
    MqttMessage message;
    std::optional<int> timeout;

    /// {"topic", "message", "timeout"}; "timeout" is null when absent.
    [[nodiscard]] OrderedJsonObject toJson() const;
    [[nodiscard]] QJsonObject messageObject() const;
    /// The JSON for log lines: passwords replaced by kMask.
    [[nodiscard]] QByteArray toLogText() const;

    static inline const QString kMask = QStringLiteral("******");
};

/// The answer object for log lines, passwords replaced by MqttApiRequest::kMask.
QByteArray mqttAnswerLogText(const QJsonObject &answer);

/// The keys of the relay messages (the relay's own spelling).
namespace MqttKeys {
inline constexpr char id[] = "ID";
inline constexpr char dati[] = "Dati";
inline constexpr char password[] = "Password";
inline constexpr char rc[] = "RC";
inline constexpr char lock[] = "Lock";
inline constexpr char name[] = "Name";
inline constexpr char load[] = "Load";
inline constexpr char eeprom[] = "EEprom";
inline constexpr char ret[] = "Ret";
} // namespace MqttKeys

namespace MqttValue {
/// A value of a request message. Device bytes are checked to be 0-255 when
/// the message is built (nothing reaches a board truncated).
QJsonValue toJson(const QString &value, const char *key);
QJsonValue toJson(int value, const char *key);
QJsonValue toJson(bool value, const char *key);
QJsonValue toJson(const DeviceBytes &value, const char *key);
} // namespace MqttValue

/// A request record addressed only by the board or gateway identifier.
template <MqttTopic T>
struct MqttIdRequest {
    static constexpr MqttTopic topic = T;
    QString id;
    [[nodiscard]] MqttMessage toJson() const { return {{QString::fromLatin1(MqttKeys::id), id}}; }
};

/// A request record with the identifier and one value under `Key`.
template <MqttTopic T, const char *Key, typename V>
struct MqttValueRequest {
    static constexpr MqttTopic topic = T;
    QString id;
    V value{};
    [[nodiscard]] MqttMessage toJson() const
    {
        return {{QString::fromLatin1(MqttKeys::id), id}, {QString::fromLatin1(Key), MqttValue::toJson(value, Key)}};
    }
};

// The request of each command: its topic, and the key and type of its value.
using GetDiagnosticsMqttRequest = MqttIdRequest<MqttTopic::getDiagnostics>;
using GetParametersMqttRequest = MqttIdRequest<MqttTopic::getParameters>;
using GetParametersM2MqttRequest = MqttIdRequest<MqttTopic::getParametersM2>;
using GetPasswordMqttRequest = MqttIdRequest<MqttTopic::getPassword>;
/// The whole main parameter image.
using SetParametersMqttRequest = MqttValueRequest<MqttTopic::setParameters, MqttKeys::dati, DeviceBytes>;
/// The whole second-engine image.
using SetParametersM2MqttRequest = MqttValueRequest<MqttTopic::setParametersM2, MqttKeys::dati, DeviceBytes>;
using SetPasswordMqttRequest = MqttValueRequest<MqttTopic::setPassword, MqttKeys::password, QString>;
using GetEepromRcMqttRequest = MqttIdRequest<MqttTopic::getEEPromRC>;
/// The slot index.
using ReadEepromRcMqttRequest = MqttValueRequest<MqttTopic::readEEPromRC, MqttKeys::rc, int>;
/// One 9-byte memory record.
using WriteEepromRcMqttRequest = MqttValueRequest<MqttTopic::writeEEPromRC, MqttKeys::dati, DeviceBytes>;
/// True locks.
using LockEepromRcMqttRequest = MqttValueRequest<MqttTopic::lockEEPromRC, MqttKeys::lock, bool>;
using GetRcPasswordMqttRequest = MqttIdRequest<MqttTopic::getRCPassword>;
/// Empty: no password.
using SetRcPasswordMqttRequest = MqttValueRequest<MqttTopic::setRCPassword, MqttKeys::password, QString>;
using GetFirmwareMqttRequest = MqttIdRequest<MqttTopic::getFirmware>;
/// Empty before an upload, the name cut to 16 characters after it.
using SetFirmwareMqttRequest = MqttValueRequest<MqttTopic::setFirmware, MqttKeys::name, QString>;
/// Up to 8 Intel HEX record lines joined by CR LF.
using LoadFirmwareMqttRequest = MqttValueRequest<MqttTopic::loadFirmware, MqttKeys::load, QString>;
using StartFirmwareMqttRequest = MqttIdRequest<MqttTopic::startFirmware>;

/// The body for a request record: its topic for record.id (checked), its
/// message and the command's relay time-out.
template <typename Request>
MqttApiRequest toApiRequest(const Request &request)
{
    return MqttApiRequest{MqttTopics::getTopic(Request::topic, {{QStringLiteral("id"), request.id}}), request.toJson(),
                          MqttTopics::relayTimeout(Request::topic)};
}

namespace MqttAnswer {
/// The list under `key` as bytes 0-255 (fractions cut off).
DeviceBytes bytes(const QJsonObject &json, const QString &key, const QString &record);
QString text(const QJsonObject &json, const QString &key, const QString &record);
/// "Ret" as an integer (fraction cut off) equals 0.
bool retSuccess(const QJsonObject &json, const QString &record);

inline void readValue(DeviceBytes &out, const QJsonObject &json, const QString &key, const QString &record)
{
    out = bytes(json, key, record);
}
inline void readValue(QString &out, const QJsonObject &json, const QString &key, const QString &record)
{
    out = text(json, key, record);
}
/// A success flag is read from "Ret".
inline void readValue(bool &out, const QJsonObject &json, const QString &, const QString &record)
{
    out = retSuccess(json, record);
}

/// An answer record: "ID" into `id`, then the value under `key` into `member`.
template <typename Record, typename V, typename Shape>
Record read(const QJsonObject &json, const char *record, const char *key, V Shape::*member)
{
    const QString name = QString::fromLatin1(record);
    Record out;
    out.id = text(json, QString::fromLatin1(MqttKeys::id), name);
    readValue(out.*member, json, QString::fromLatin1(key), name);
    return out;
}
} // namespace MqttAnswer

// ---------------------------------------------------------------------------
// Answer records. Each is built from the answer object and fails with
// JsonFormatError when a key is missing or holds another type. Numbers in
// lists become integers (a fraction is cut off); a byte outside 0-255 is an
// error too, so no such value reaches a working copy.

/// The shapes of the answers: the identifier and one value, named as the
/// command's answer names it, with the key the value is read from.
namespace MqttAnswerShape {
struct Dati {
    QString id;
    DeviceBytes dati;
    static constexpr const char *kKey = MqttKeys::dati;
    static constexpr auto kValue = &Dati::dati;
};
struct Password {
    QString id;
    QString password;
    static constexpr const char *kKey = MqttKeys::password;
    static constexpr auto kValue = &Password::password;
};
struct Eeprom {
    QString id;
    DeviceBytes eeprom;
    static constexpr const char *kKey = MqttKeys::eeprom;
    static constexpr auto kValue = &Eeprom::eeprom;
};
struct Rc {
    QString id;
    DeviceBytes rc;
    static constexpr const char *kKey = MqttKeys::rc;
    static constexpr auto kValue = &Rc::rc;
};
/// A success flag is read from "Ret".
struct Success {
    QString id;
    bool success = false;
    static constexpr const char *kKey = MqttKeys::ret;
    static constexpr auto kValue = &Success::success;
};
struct Name {
    QString id;
    QString name;
    static constexpr const char *kKey = MqttKeys::name;
    static constexpr auto kValue = &Name::name;
};
} // namespace MqttAnswerShape

/// A record's name as a template argument (a string literal).
template <std::size_t N>
struct MqttRecordName {
    constexpr MqttRecordName(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            value[i] = text[i];
    }
    char value[N]{};
};

/// The answer record named `Name` (in its error texts) of the given shape.
template <MqttRecordName Name, typename Shape>
struct MqttAnswerRecord : Shape {
    static MqttAnswerRecord fromJson(const QJsonObject &json)
    {
        return MqttAnswer::read<MqttAnswerRecord>(json, Name.value, Shape::kKey, Shape::kValue);
    }
};

// The answer of each command: its name and its shape.
/// dati: the status and diagnostics block.
using GetDiagnosticsMqttResponse = MqttAnswerRecord<"GetDiagnosticsMqttResponse", MqttAnswerShape::Dati>;
using GetParametersMqttResponse = MqttAnswerRecord<"GetParametersMqttResponse", MqttAnswerShape::Dati>;
using GetParametersM2MqttResponse = MqttAnswerRecord<"GetParametersM2MqttResponse", MqttAnswerShape::Dati>;
using GetPasswordMqttResponse = MqttAnswerRecord<"GetPasswordMqttResponse", MqttAnswerShape::Password>;
/// eeprom: the memory-type block.
using GetEepromRcMqttResponse = MqttAnswerRecord<"GetEepromRcMqttResponse", MqttAnswerShape::Eeprom>;
/// rc: one 9-byte memory record.
using ReadEepromRcMqttResponse = MqttAnswerRecord<"ReadEepromRcMqttResponse", MqttAnswerShape::Rc>;
using WriteEepromRcMqttResponse = MqttAnswerRecord<"WriteEepromRcMqttResponse", MqttAnswerShape::Success>;
using GetRcPasswordMqttResponse = MqttAnswerRecord<"GetRcPasswordMqttResponse", MqttAnswerShape::Password>;
using GetFirmwareMqttResponse = MqttAnswerRecord<"GetFirmwareMqttResponse", MqttAnswerShape::Name>;
using LoadFirmwareMqttResponse = MqttAnswerRecord<"LoadFirmwareMqttResponse", MqttAnswerShape::Success>;
using StartFirmwareMqttResponse = MqttAnswerRecord<"StartFirmwareMqttResponse", MqttAnswerShape::Success>;
