#pragma once

#include "core/utils/hex_utils.h"
#include "core/utils/ordered_json.h"
#include "models/mqtt/mqtt_topic.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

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

/// A request record addressed only by the board or gateway identifier.
template <MqttTopic T>
struct MqttIdRequest {
    static constexpr MqttTopic topic = T;
    QString id;
    [[nodiscard]] MqttMessage toJson() const { return {{QStringLiteral("ID"), id}}; }
};

using GetDiagnosticsMqttRequest = MqttIdRequest<MqttTopic::getDiagnostics>;
using GetParametersMqttRequest = MqttIdRequest<MqttTopic::getParameters>;
using GetParametersM2MqttRequest = MqttIdRequest<MqttTopic::getParametersM2>;
using GetPasswordMqttRequest = MqttIdRequest<MqttTopic::getPassword>;
using GetEepromRcMqttRequest = MqttIdRequest<MqttTopic::getEEPromRC>;
using GetRcPasswordMqttRequest = MqttIdRequest<MqttTopic::getRCPassword>;
using GetFirmwareMqttRequest = MqttIdRequest<MqttTopic::getFirmware>;
using StartFirmwareMqttRequest = MqttIdRequest<MqttTopic::startFirmware>;

/// A request record carrying device bytes under "Dati". The bytes are checked
/// to be 0-255 when the message is built (nothing reaches a board truncated).
template <MqttTopic T>
struct MqttDatiRequest {
    static constexpr MqttTopic topic = T;
    QString id;
    DeviceBytes dati;
    [[nodiscard]] MqttMessage toJson() const;
};

/// The whole main parameter image.
using SetParametersMqttRequest = MqttDatiRequest<MqttTopic::setParameters>;
/// The whole second-engine image.
using SetParametersM2MqttRequest = MqttDatiRequest<MqttTopic::setParametersM2>;
/// One 9-byte memory record.
using WriteEepromRcMqttRequest = MqttDatiRequest<MqttTopic::writeEEPromRC>;

struct SetPasswordMqttRequest {
    static constexpr MqttTopic topic = MqttTopic::setPassword;
    QString id;
    QString password;
    [[nodiscard]] MqttMessage toJson() const;
};

struct ReadEepromRcMqttRequest {
    static constexpr MqttTopic topic = MqttTopic::readEEPromRC;
    QString id;
    int rc = 0; // slot index
    [[nodiscard]] MqttMessage toJson() const;
};

struct LockEepromRcMqttRequest {
    static constexpr MqttTopic topic = MqttTopic::lockEEPromRC;
    QString id;
    bool isBlocked = false; // true = lock
    [[nodiscard]] MqttMessage toJson() const;
};

struct SetRcPasswordMqttRequest {
    static constexpr MqttTopic topic = MqttTopic::setRCPassword;
    QString id;
    QString password; // empty: no password
    [[nodiscard]] MqttMessage toJson() const;
};

struct SetFirmwareMqttRequest {
    static constexpr MqttTopic topic = MqttTopic::setFirmware;
    QString id;
    QString name; // empty before an upload, the name cut to 16 characters after it
    [[nodiscard]] MqttMessage toJson() const;
};

struct LoadFirmwareMqttRequest {
    static constexpr MqttTopic topic = MqttTopic::loadFirmware;
    QString id;
    QString load; // up to 8 Intel HEX record lines joined by CR LF
    [[nodiscard]] MqttMessage toJson() const;
};

/// The body for a request record: its topic for record.id (checked), its
/// message and the command's relay time-out.
template <typename Request>
MqttApiRequest toApiRequest(const Request &request)
{
    return MqttApiRequest{MqttTopics::getTopic(Request::topic, {{QStringLiteral("id"), request.id}}), request.toJson(),
                          MqttTopics::relayTimeout(Request::topic)};
}

// ---------------------------------------------------------------------------
// Answer records. Each is built from the answer object and fails with
// JsonFormatError when a key is missing or holds another type. Numbers in
// lists become integers (a fraction is cut off); a byte outside 0-255 is an
// error too, so no such value reaches a working copy.

struct GetDiagnosticsMqttResponse {
    QString id;
    DeviceBytes dati; // status and diagnostics block
    static GetDiagnosticsMqttResponse fromJson(const QJsonObject &json);
};

struct GetParametersMqttResponse {
    QString id;
    DeviceBytes dati;
    static GetParametersMqttResponse fromJson(const QJsonObject &json);
};

struct GetParametersM2MqttResponse {
    QString id;
    DeviceBytes dati;
    static GetParametersM2MqttResponse fromJson(const QJsonObject &json);
};

struct GetPasswordMqttResponse {
    QString id;
    QString password;
    static GetPasswordMqttResponse fromJson(const QJsonObject &json);
};

struct GetEepromRcMqttResponse {
    QString id;
    DeviceBytes eeprom; // memory-type block
    static GetEepromRcMqttResponse fromJson(const QJsonObject &json);
};

struct ReadEepromRcMqttResponse {
    QString id;
    DeviceBytes rc; // one 9-byte memory record
    static ReadEepromRcMqttResponse fromJson(const QJsonObject &json);
};

struct WriteEepromRcMqttResponse {
    QString id;
    bool success = false;
    static WriteEepromRcMqttResponse fromJson(const QJsonObject &json);
};

struct GetRcPasswordMqttResponse {
    QString id;
    QString password;
    static GetRcPasswordMqttResponse fromJson(const QJsonObject &json);
};

struct GetFirmwareMqttResponse {
    QString id;
    QString name;
    static GetFirmwareMqttResponse fromJson(const QJsonObject &json);
};

struct LoadFirmwareMqttResponse {
    QString id;
    bool success = false;
    static LoadFirmwareMqttResponse fromJson(const QJsonObject &json);
};

struct StartFirmwareMqttResponse {
    QString id;
    bool success = false;
    static StartFirmwareMqttResponse fromJson(const QJsonObject &json);
};

namespace MqttAnswer {
/// The list under `key` as bytes 0-255 (fractions cut off).
DeviceBytes bytes(const QJsonObject &json, const QString &key, const QString &record);
QString text(const QJsonObject &json, const QString &key, const QString &record);
/// "Ret" as an integer (fraction cut off) equals 0.
bool retSuccess(const QJsonObject &json, const QString &record);
} // namespace MqttAnswer
