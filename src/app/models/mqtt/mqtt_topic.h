// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

/// The seventeen commands the backend relays to a board or gateway, each with
/// its topic template ("devices/{id}/..."). The names after "devices/{id}/"
/// are the relay's own and keep their exact case.
namespace MqttTopics {
Q_NAMESPACE

enum class MqttTopic {
    getDiagnostics,
    getParameters,
    getParametersM2,
    getPassword,
    setParameters,
    setParametersM2,
    setPassword,
    getEEPromRC,
    readEEPromRC,
    writeEEPromRC,
    lockEEPromRC,
    getRCPassword,
    setRCPassword,
    getFirmware,
    setFirmware,
    loadFirmware,
    startFirmware,
};
Q_ENUM_NS(MqttTopic)

/// "devices/{id}/get_diagnostics" and so on.
QString topicTemplate(MqttTopic topic);
/// The command part of the template ("get_diagnostics").
QString command(MqttTopic topic);
/// "MqttTopic." followed by the value name.
QString toString(MqttTopic topic);
/// Every value in order.
QList<MqttTopic> all();
/// The relay time-out ("timeout", ms) the command is sent with, if any.
std::optional<int> relayTimeout(MqttTopic topic);

/// True when `id` may stand in a topic: 1-64 letters, digits, '_', '.', ':'
/// or '-', with at least one letter or digit. Anything else (a '/', an MQTT
/// wildcard, a blank, a control character) could address another topic.
bool isValidDeviceId(const QString &id);

/// The template with every "{id}" replaced by params["id"]. Throws
/// std::invalid_argument "Missing parameter: id" when the key is absent, and
/// std::invalid_argument when the identifier may not stand in a topic.
QString getTopic(MqttTopic topic, const QMap<QString, QString> &params);

} // namespace MqttTopics

using MqttTopics::MqttTopic;
