// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/mqtt_service/mqtt_repository.h"

#include "core/di/service_container.h"
#include "core/network/api_client.h"
#include "core/utils/json_reader.h"

// Posts relay requests to the backend's publish and receive endpoints, each with a receive
// time-out that receiveTimeoutFor derives from the request.
std::chrono::milliseconds MqttRepository::receiveTimeoutFor(const MqttApiRequest &request, const MqttTimings &timings)
{
    if (!request.timeout)
        return timings.receiveTimeout;
    // A negative time-out counts as 0, so the margin is always kept in full: with the default
    // margin, 5000 gives 20000 ms and -1 gives 15000 ms.
    return std::chrono::milliseconds(qMax(0, *request.timeout)) + timings.answerMargin;
}

QCoro::Task<void> MqttRepository::publish(MqttApiRequest request)
{
    HttpRequestOptions options;
    options.receiveTimeout = receiveTimeoutFor(request, m_timings);
    auto post = service<ApiClient>().httpClient().post(kPublishPath, request.toJson(), options);
    co_await std::move(post);
}

QCoro::Task<QJsonObject> MqttRepository::receive(MqttApiRequest request)
{
    HttpRequestOptions options;
    options.receiveTimeout = receiveTimeoutFor(request, m_timings);
    auto post = service<ApiClient>().httpClient().post(kReceivePath, request.toJson(), options);
    const HttpResponse response = co_await std::move(post);
    // toObject() would turn any other JSON value into an empty object, which would pass for an
    // answer.
    if (!response.data.isObject())
        throw JsonFormatError("The relay's answer to " + request.topic.toStdString() + " is not a JSON object");
    co_return response.data.toObject();
}
