// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bluetooth/link_fixture.h"
#include "core/network/api_client.h"
#include "core/exceptions/http_client_error.h"
#include "services/mqtt_service/mqtt_service.h"
#include "support/relay_backend.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>

inline const QString kRelayId = QStringLiteral("gw-12");

/// The Bluetooth link over the simulated board (LinkTest) plus the backend's
/// relay handing commands to that same board, and an MqttService on the
/// shared client pointed at the test backend.
class RelayTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        backend.start();
        auto client = std::make_unique<ApiClient>(backend.baseUrl());
        client->setBearerToken(QStringLiteral("token-1"));
        container->registerSingleton<ApiClient>(std::move(client));
        relay.requiredToken = QStringLiteral("token-1");
        relay.attach(kRelayId, board);
        mqtt = std::make_unique<MqttService>(MqttTimings{.receiveTimeout = 400ms, .answerMargin = 400ms});
    }

    /// The body of the last request the backend received.
    QJsonObject lastBody() const
    {
        const auto all = backend.requests();
        return all.isEmpty() ? QJsonObject() : all.last().json().toObject();
    }

    /// Runs `task` and returns the HttpClientError it ends with.
    template <typename T>
    HttpClientError expectHttpError(QCoro::Task<T> &&task)
    {
        try {
            TestEnv::run(std::move(task));
        } catch (const HttpClientError &e) {
            return e;
        } catch (const std::exception &e) {
            ADD_FAILURE() << "expected an HttpClientError, got " << e.what();
            throw;
        }
        ADD_FAILURE() << "expected an HttpClientError";
        throw std::logic_error("no failure");
    }

    TestBackend backend;
    RelayBackend relay{backend};
    std::unique_ptr<MqttService> mqtt;
};

inline QJsonArray jsonInts(const QByteArray &bytes)
{
    QJsonArray out;
    for (char c : bytes)
        out.append(int(quint8(c)));
    return out;
}
