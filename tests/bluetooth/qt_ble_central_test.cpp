// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/bluetooth/qt/qt_ble_central.h"
#include "support/test_env.h"

#include <QTimer>

#include <gtest/gtest.h>

// This machine has no Bluetooth adapter: the real central must say so
// instead of hanging or crashing.
TEST(QtBleCentral, WithoutAdapterEveryRadioStepFailsAtOnce)
{
    QtBleCentral central;
    ASSERT_EQ(central.adapterState(), BleAdapterState::off);
    EXPECT_FALSE(central.isScanning());

    const auto expectAdapterError = [](auto &&task, const char *function) {
        try {
            TestEnv::run(std::move(task));
            ADD_FAILURE() << function << " succeeded without an adapter";
        } catch (const BleClientError &e) {
            EXPECT_EQ(e.function(), QString::fromLatin1(function));
            EXPECT_EQ(e.code(), BleClientError::codeAdapterOff);
            EXPECT_EQ(e.platform(), QtBleCentral::platformName());
        }
    };
    expectAdapterError(central.startScan(std::chrono::seconds(30)), "startScan");
    expectAdapterError(central.connectToDevice(QStringLiteral("AA:BB:CC:00:00:01"), std::chrono::seconds(5)), "connect");
    expectAdapterError(central.read(QStringLiteral("AA:BB:CC:00:00:01"), QBluetoothUuid(), QBluetoothUuid()),
                       "readCharacteristic");
    EXPECT_FALSE(central.isScanning());

    // Stopping and disconnecting what never started are harmless.
    TestEnv::run(central.stopScan());
    TestEnv::run(central.disconnectFromDevice(QStringLiteral("AA:BB:CC:00:00:01")));
    EXPECT_TRUE(central.discoveredServices(QStringLiteral("AA:BB:CC:00:00:01")).isEmpty());
}

// Qt answers a read, a write, a notification switch or a discovery step only
// by a signal, and never gives up on one by itself. Every such wait of the
// real central goes through awaitAnswer, which ends on the answer, on the
// loss of the device's link, or on its time-out.
TEST(QtBleCentral, EveryWaitForTheStackEndsOnTheAnswerTheLostLinkOrItsTimeOut)
{
    using namespace std::chrono_literals;
    QtBleCentral central(QtBleCentral::Timeouts{.request = 30ms, .discovery = 40ms, .disconnect = 50ms});
    EXPECT_EQ(central.timeouts().request, 30ms);
    EXPECT_EQ(QtBleCentral().timeouts().request, 5000ms); // as long as a connection attempt
    const QString id = QStringLiteral("AA:BB:CC:00:00:01");

    const auto expectClientError = [](auto &&task, int code, const QString &function, const QString &description) {
        try {
            TestEnv::run(std::move(task));
            ADD_FAILURE() << "the wait ended without a failure";
        } catch (const BleClientError &e) {
            EXPECT_EQ(e.code(), code);
            EXPECT_EQ(e.function(), function);
            EXPECT_EQ(e.description(), description);
        }
    };

    // Nobody answers.
    expectClientError(QtBleCentral::awaitAnswer(central, Deferred<QByteArray>(), QStringLiteral("readCharacteristic"),
                                                id, central.timeouts().request),
                      BleClientError::codeTimeout, QStringLiteral("readCharacteristic"),
                      QStringLiteral("readCharacteristic timeout after 30 ms"));

    // The link of this device goes down (another device's does not matter).
    QTimer::singleShot(0, &central, [&central, id] {
        Q_EMIT central.deviceDisconnected(QStringLiteral("AA:BB:CC:00:00:02"));
        Q_EMIT central.deviceDisconnected(id);
    });
    expectClientError(QtBleCentral::awaitAnswer(central, Deferred<void>(), QStringLiteral("writeCharacteristic"), id, 5s),
                      BleClientError::codeConnectionFailed, QStringLiteral("writeCharacteristic"),
                      QStringLiteral("device is disconnected"));

    // The answer comes.
    Deferred<QByteArray> answer;
    QTimer::singleShot(0, &central, [answer]() mutable { answer.resolve(QByteArray::fromHex("0102")); });
    EXPECT_EQ(TestEnv::run(QtBleCentral::awaitAnswer(central, answer, QStringLiteral("readCharacteristic"), id, 30ms)),
              QByteArray::fromHex("0102"));
}
