#include "models/mqtt/mqtt_messages.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

const QString kId = QStringLiteral("ID");
const QString kPassword = QStringLiteral("Password");

QJsonArray toJsonArray(const DeviceBytes &bytes, const char *what)
{
    HexUtils::checkBytes(bytes, what);
    QJsonArray out;
    for (int b : bytes)
        out.append(b);
    return out;
}

QJsonObject masked(QJsonObject object)
{
    if (object.contains(kPassword))
        object.insert(kPassword, MqttApiRequest::kMask);
    return object;
}

QString readId(const QJsonObject &json, const QString &record)
{
    return MqttAnswer::text(json, kId, record);
}

} // namespace

// --- request ----------------------------------------------------------------

OrderedJsonObject MqttApiRequest::toJson() const
{
    OrderedJsonObject msg;
    for (const auto &[key, value] : message)
        msg.insert(key, value);
    OrderedJsonObject out;
    out.insert(QStringLiteral("topic"), topic);
    out.insert(QStringLiteral("message"), msg);
    out.insertOptional(QStringLiteral("timeout"), timeout);
    return out;
}

QJsonObject MqttApiRequest::messageObject() const
{
    QJsonObject out;
    for (const auto &[key, value] : message)
        out.insert(key, value);
    return out;
}

QByteArray MqttApiRequest::toLogText() const
{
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

template <MqttTopic T>
MqttMessage MqttDatiRequest<T>::toJson() const
{
    return {{kId, id}, {QStringLiteral("Dati"), toJsonArray(dati, "Dati")}};
}

template struct MqttDatiRequest<MqttTopic::setParameters>;
template struct MqttDatiRequest<MqttTopic::setParametersM2>;
template struct MqttDatiRequest<MqttTopic::writeEEPromRC>;

MqttMessage SetPasswordMqttRequest::toJson() const
{
    return {{kId, id}, {kPassword, password}};
}

MqttMessage ReadEepromRcMqttRequest::toJson() const
{
    return {{kId, id}, {QStringLiteral("RC"), rc}};
}

MqttMessage LockEepromRcMqttRequest::toJson() const
{
    return {{kId, id}, {QStringLiteral("Lock"), isBlocked}};
}

MqttMessage SetRcPasswordMqttRequest::toJson() const
{
    return {{kId, id}, {kPassword, password}};
}

MqttMessage SetFirmwareMqttRequest::toJson() const
{
    return {{kId, id}, {QStringLiteral("Name"), name}};
}

MqttMessage LoadFirmwareMqttRequest::toJson() const
{
    return {{kId, id}, {QStringLiteral("Load"), load}};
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
        const double n = std::trunc(v.toDouble());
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
    if (!v.isDouble())
        reader.fail(key, QStringLiteral("is missing or not a number"));
    return std::trunc(v.toDouble()) == 0;
}

} // namespace MqttAnswer

#define ORV_BYTES_RESPONSE(Record, field, key)                                                                    \
    Record Record::fromJson(const QJsonObject &json)                                                              \
    {                                                                                                             \
        const QString record = QStringLiteral(#Record);                                                           \
        return Record{readId(json, record), MqttAnswer::bytes(json, QStringLiteral(key), record)};                \
    }
#define ORV_TEXT_RESPONSE(Record, key)                                                                            \
    Record Record::fromJson(const QJsonObject &json)                                                              \
    {                                                                                                             \
        const QString record = QStringLiteral(#Record);                                                           \
        return Record{readId(json, record), MqttAnswer::text(json, QStringLiteral(key), record)};                 \
    }
#define ORV_RET_RESPONSE(Record)                                                                                  \
    Record Record::fromJson(const QJsonObject &json)                                                              \
    {                                                                                                             \
        const QString record = QStringLiteral(#Record);                                                           \
        return Record{readId(json, record), MqttAnswer::retSuccess(json, record)};                                \
    }

ORV_BYTES_RESPONSE(GetDiagnosticsMqttResponse, dati, "Dati")
ORV_BYTES_RESPONSE(GetParametersMqttResponse, dati, "Dati")
ORV_BYTES_RESPONSE(GetParametersM2MqttResponse, dati, "Dati")
ORV_BYTES_RESPONSE(GetEepromRcMqttResponse, eeprom, "EEprom")
ORV_BYTES_RESPONSE(ReadEepromRcMqttResponse, rc, "RC")
ORV_TEXT_RESPONSE(GetPasswordMqttResponse, "Password")
ORV_TEXT_RESPONSE(GetRcPasswordMqttResponse, "Password")
ORV_TEXT_RESPONSE(GetFirmwareMqttResponse, "Name")
ORV_RET_RESPONSE(WriteEepromRcMqttResponse)
ORV_RET_RESPONSE(LoadFirmwareMqttResponse)
ORV_RET_RESPONSE(StartFirmwareMqttResponse)
