// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/mqtt/mqtt_messages.h"
#include "services/mqtt_service/mqtt_repository.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

/// The single entry to the board commands the backend relays (the cloud path
/// of every device workflow). publish and receive post a request as given;
/// the command methods build the request record, check the identifier before
/// it becomes part of a topic, and read the answer record strictly.
///
/// Failures: HttpClientError from the shared client unchanged;
/// std::invalid_argument for an identifier that may not stand in a topic (no
/// request is sent); JsonFormatError for an answer that is not an object,
/// lacks a key, holds another type or a byte outside 0-255. A "Ret" other
/// than 0 is no failure here: the answer record says success false.
class MqttService {
public:
    explicit MqttService(MqttTimings timings = {})
        : m_timings(timings)
    {
    }

    /// Posts to the publish endpoint; the backend's answer is not read (the
    /// backend accepted the command; whether the board applied it is not
    /// reported on this endpoint).
    QCoro::Task<void> publish(MqttApiRequest request);
    /// Posts to the receive endpoint and returns the answer object.
    QCoro::Task<QJsonObject> receive(MqttApiRequest request);

    // The seventeen commands.
    QCoro::Task<GetDiagnosticsMqttResponse> getDiagnostics(QString id);
    QCoro::Task<GetParametersMqttResponse> getParameters(QString id);
    QCoro::Task<GetParametersM2MqttResponse> getParametersM2(QString id);
    QCoro::Task<GetPasswordMqttResponse> getPassword(QString id);
    QCoro::Task<void> setParameters(QString id, DeviceBytes image);
    QCoro::Task<void> setParametersM2(QString id, DeviceBytes image);
    QCoro::Task<void> setPassword(QString id, QString password);
    QCoro::Task<GetEepromRcMqttResponse> getEepromRc(QString id);
    QCoro::Task<ReadEepromRcMqttResponse> readEepromRc(QString id, int slot);
    QCoro::Task<WriteEepromRcMqttResponse> writeEepromRc(QString id, DeviceBytes record);
    /// The answer is not read.
    QCoro::Task<void> lockEepromRc(QString id, bool lock);
    QCoro::Task<GetRcPasswordMqttResponse> getRcPassword(QString id);
    QCoro::Task<void> setRcPassword(QString id, QString password);
    QCoro::Task<GetFirmwareMqttResponse> getFirmware(QString id);
    QCoro::Task<void> setFirmware(QString id, QString name);
    QCoro::Task<LoadFirmwareMqttResponse> loadFirmware(QString id, QString load);
    QCoro::Task<StartFirmwareMqttResponse> startFirmware(QString id);

    [[nodiscard]] const MqttTimings &timings() const { return m_timings; }

private:
    template <typename Response, typename Request>
    QCoro::Task<Response> ask(Request request);
    template <typename Request>
    QCoro::Task<void> tell(Request request);

    MqttTimings m_timings;
};
