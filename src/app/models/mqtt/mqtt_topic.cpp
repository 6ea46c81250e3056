// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/mqtt/mqtt_topic.h"

#include <QMetaEnum>
#include <QRegularExpression>

#include <stdexcept>

namespace MqttTopics {

namespace {

struct TopicRow {
    MqttTopic topic;
    const char *command;
    // In milliseconds; nullopt makes the request carry a null "timeout".
    std::optional<int> timeout;
};

// The one table of the relay's commands, in the enum's order.
const TopicRow kTopics[] = {
    {MqttTopic::getDiagnostics, "get_diagnostics", std::nullopt},
    {MqttTopic::getParameters, "get_parameters", std::nullopt},
    {MqttTopic::getParametersM2, "get_parametersM2", std::nullopt},
    {MqttTopic::getPassword, "get_password", std::nullopt},
    {MqttTopic::setParameters, "set_parameters", std::nullopt},
    {MqttTopic::setParametersM2, "set_parametersM2", std::nullopt},
    {MqttTopic::setPassword, "set_password", std::nullopt},
    {MqttTopic::getEEPromRC, "get_EEpromRC", std::nullopt},
    {MqttTopic::readEEPromRC, "read_EEpromRC", std::nullopt},
    {MqttTopic::writeEEPromRC, "write_EEpromRC", std::nullopt},
    {MqttTopic::lockEEPromRC, "lock_EEpromRC", std::nullopt},
    {MqttTopic::getRCPassword, "get_RC_password", std::nullopt},
    {MqttTopic::setRCPassword, "set_RC_password", std::nullopt},
    {MqttTopic::getFirmware, "get_firmware", std::nullopt},
    {MqttTopic::setFirmware, "set_firmware", std::nullopt},
    {MqttTopic::loadFirmware, "load_firmware", 60000},    // one group of firmware records
    {MqttTopic::startFirmware, "start_firmware", 300000}, // as long as the start takes over Bluetooth
};

// Uses the enum value as the index into kTopics: loadFirmware is 15 and finds the 60000 ms row. A
// new command needs its row at the same position as its enum value, or the rows after it would
// answer with another command's name and time-out.
const TopicRow &row(MqttTopic topic)
{
    const auto index = static_cast<std::size_t>(topic);
    // A negative value turns into a very large index in the cast, so this one comparison catches
    // both ends.
    if (index >= std::size(kTopics))
        throw std::out_of_range("Unknown MqttTopic");
    return kTopics[index];
}

} // namespace

QString topicTemplate(MqttTopic topic)
{
    return QStringLiteral("devices/{id}/") + QLatin1String(row(topic).command);
}

QString command(MqttTopic topic)
{
    return QLatin1String(row(topic).command);
}

QString toString(MqttTopic topic)
{
    // Does not go through row(): a value outside the enum has no key and gives just "MqttTopic."
    // instead of an exception.
    return QStringLiteral("MqttTopic.") + QLatin1String(QMetaEnum::fromType<MqttTopic>().valueToKey(int(topic)));
}

QList<MqttTopic> all()
{
    QList<MqttTopic> out;
    for (const TopicRow &r : kTopics)
        out.append(r.topic);
    return out;
}

std::optional<int> relayTimeout(MqttTopic topic)
{
    return row(topic).timeout;
}

bool isValidDeviceId(const QString &id)
{
    // Anchored to the whole text; otherwise "a/b" would pass because its "a" matches.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.:-]{1,64}")));
    // Refuses identifiers made of punctuation alone, such as "..", which the first pattern lets
    // through.
    static const QRegularExpression alnum(QStringLiteral("[A-Za-z0-9]"));
    return allowed.match(id).hasMatch() && alnum.match(id).hasMatch();
}

QString getTopic(MqttTopic topic, const QMap<QString, QString> &params)
{
    const QString key = QStringLiteral("id");
    const auto it = params.find(key);
    // Only an absent key counts as missing; an empty identifier fails the validity check below.
    if (it == params.end())
        throw std::invalid_argument(("Missing parameter: " + key).toStdString());
    if (!isValidDeviceId(*it))
        throw std::invalid_argument("The device identifier may not stand in a relay topic");
    // Filled in only after the check, so the identifier cannot add a topic level: "AB:12" with
    // getFirmware gives "devices/AB:12/get_firmware".
    QString out = topicTemplate(topic);
    out.replace(QStringLiteral("{id}"), *it);
    return out;
}

} // namespace MqttTopics
