// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/mqtt_service/mqtt_service.h"

#include "core/utils/logging.h"

// Turns board commands into relay requests and their answers into typed records. A command method
// builds its request record and passes it to ask, which goes through receive and parses the
// answer, or to tell, which goes through publish and returns nothing. lockEepromRc does neither:
// it calls receive itself and drops the answer. Both publish and receive create a repository for
// the one call, with the timings given to the service, and log the request before sending it.
QCoro::Task<void> MqttService::publish(MqttApiRequest request)
{
    // Passwords are masked: log lines may end up in support files.
    qCDebug(lcMqtt).noquote() << "Publishing MQTT message:" << request.toLogText();
    MqttRepository repository(m_timings);
    auto call = repository.publish(std::move(request));
    co_await std::move(call);
}

QCoro::Task<QJsonObject> MqttService::receive(MqttApiRequest request)
{
    qCDebug(lcMqtt).noquote() << "Receiving MQTT message with request:" << request.toLogText();
    // The repository is a local of this coroutine and so outlives the call, which is awaited
    // below.
    MqttRepository repository(m_timings);
    auto call = repository.receive(std::move(request));
    QJsonObject answer = co_await std::move(call);
    qCDebug(lcMqtt).noquote() << "Received MQTT message:" << mqttAnswerLogText(answer);
    co_return answer;
}

// Callers name the Response, while the Request is deduced from the argument. The template is
// defined in this source file, so it can only be used for commands implemented here.
template <typename Response, typename Request>
QCoro::Task<Response> MqttService::ask(Request request)
{
    // The identifier is checked here, before anything is sent.
    MqttApiRequest api = toApiRequest(request);
    auto call = receive(std::move(api));
    const QJsonObject answer = co_await std::move(call);
    // Parsed before the identifiers are compared, so a malformed answer throws and the warning
    // below is not reached.
    Response response = Response::fromJson(answer);
    // A different identifier is only logged; the answer still goes to the caller. `request` was
    // not moved into toApiRequest because its id is needed here.
    if (response.id != request.id)
        qCWarning(lcMqtt) << "The relay answered" << MqttTopics::command(Request::topic) << "for another device";
    co_return response;
}

// Builds the request as ask does, so a bad identifier throws before anything is posted. The task
// ends once the backend has answered the post.
template <typename Request>
QCoro::Task<void> MqttService::tell(Request request)
{
    MqttApiRequest api = toApiRequest(request);
    auto call = publish(std::move(api));
    co_await std::move(call);
}

QCoro::Task<GetDiagnosticsMqttResponse> MqttService::getDiagnostics(QString id)
{
    // No coroutine itself: it hands on the task of ask, which takes the request by value, so
    // nothing refers to this function's locals after it returns. The other one-line commands work
    // the same way.
    return ask<GetDiagnosticsMqttResponse>(GetDiagnosticsMqttRequest{std::move(id)});
}

QCoro::Task<GetParametersMqttResponse> MqttService::getParameters(QString id)
{
    return ask<GetParametersMqttResponse>(GetParametersMqttRequest{std::move(id)});
}

QCoro::Task<GetParametersM2MqttResponse> MqttService::getParametersM2(QString id)
{
    return ask<GetParametersM2MqttResponse>(GetParametersM2MqttRequest{std::move(id)});
}

QCoro::Task<GetPasswordMqttResponse> MqttService::getPassword(QString id)
{
    return ask<GetPasswordMqttResponse>(GetPasswordMqttRequest{std::move(id)});
}

QCoro::Task<void> MqttService::setParameters(QString id, DeviceBytes image)
{
    return tell(SetParametersMqttRequest{std::move(id), std::move(image)});
}

QCoro::Task<void> MqttService::setParametersM2(QString id, DeviceBytes image)
{
    return tell(SetParametersM2MqttRequest{std::move(id), std::move(image)});
}

QCoro::Task<void> MqttService::setPassword(QString id, QString password)
{
    return tell(SetPasswordMqttRequest{std::move(id), std::move(password)});
}

QCoro::Task<GetEepromRcMqttResponse> MqttService::getEepromRc(QString id)
{
    return ask<GetEepromRcMqttResponse>(GetEepromRcMqttRequest{std::move(id)});
}

QCoro::Task<ReadEepromRcMqttResponse> MqttService::readEepromRc(QString id, int slot)
{
    return ask<ReadEepromRcMqttResponse>(ReadEepromRcMqttRequest{std::move(id), slot});
}

QCoro::Task<WriteEepromRcMqttResponse> MqttService::writeEepromRc(QString id, DeviceBytes record)
{
    return ask<WriteEepromRcMqttResponse>(WriteEepromRcMqttRequest{std::move(id), std::move(record)});
}

QCoro::Task<void> MqttService::lockEepromRc(QString id, bool lock)
{
    // Uses receive rather than tell, so it waits for the relay's answer, which has to be a JSON
    // object. Neither its result nor its identifier is looked at.
    MqttApiRequest api = toApiRequest(LockEepromRcMqttRequest{std::move(id), lock});
    auto call = receive(std::move(api));
    co_await std::move(call);
}

QCoro::Task<GetRcPasswordMqttResponse> MqttService::getRcPassword(QString id)
{
    return ask<GetRcPasswordMqttResponse>(GetRcPasswordMqttRequest{std::move(id)});
}

QCoro::Task<void> MqttService::setRcPassword(QString id, QString password)
{
    return tell(SetRcPasswordMqttRequest{std::move(id), std::move(password)});
}

QCoro::Task<GetFirmwareMqttResponse> MqttService::getFirmware(QString id)
{
    return ask<GetFirmwareMqttResponse>(GetFirmwareMqttRequest{std::move(id)});
}

QCoro::Task<void> MqttService::setFirmware(QString id, QString name)
{
    return tell(SetFirmwareMqttRequest{std::move(id), std::move(name)});
}

QCoro::Task<LoadFirmwareMqttResponse> MqttService::loadFirmware(QString id, QString load)
{
    // Goes through ask, unlike setFirmware, so the caller gets an answer record to inspect.
    return ask<LoadFirmwareMqttResponse>(LoadFirmwareMqttRequest{std::move(id), std::move(load)});
}

QCoro::Task<StartFirmwareMqttResponse> MqttService::startFirmware(QString id)
{
    return ask<StartFirmwareMqttResponse>(StartFirmwareMqttRequest{std::move(id)});
}
