// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/mqtt/mqtt_messages.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <chrono>

/// How long the HTTP calls of the relay wait for the backend's answer.
struct MqttTimings {
    /// A request without relay time-out.
    std::chrono::milliseconds receiveTimeout{60000};
    /// Added to a request's relay time-out: the backend answers only after
    /// the board has answered or that time-out has passed.
    std::chrono::milliseconds answerMargin{15000};
};

/// The two relay endpoints of the backend, on the shared HTTP client.
class MqttRepository {
public:
    static inline const QString kPublishPath = QStringLiteral("/mqtt-handler/publish");
    static inline const QString kReceivePath = QStringLiteral("/mqtt-handler/receive");

    explicit MqttRepository(MqttTimings timings = {})
        : m_timings(timings)
    {
    }

    /// Posts the request; the backend's answer is not read.
    QCoro::Task<void> publish(MqttApiRequest request);
    /// Posts the request and returns the answer, which must be a JSON object
    /// (JsonFormatError otherwise).
    QCoro::Task<QJsonObject> receive(MqttApiRequest request);

    /// The HTTP receive time-out of `request`.
    [[nodiscard]] static std::chrono::milliseconds receiveTimeoutFor(const MqttApiRequest &request,
                                                                     const MqttTimings &timings);

private:
    MqttTimings m_timings;
};
