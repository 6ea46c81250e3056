// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bluetooth/link_fixture.h" // bytesOf
#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "services/bluetooth_service/bluetooth_utils.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "platform/bluetooth/qt/qt_ble_central.h"
#include "core/config/recording_crash_reporter.h"
#include "services/bluetooth_service/ble_bluetooth_strategy.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "support/bluez_emulation.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

inline const QString kBoard = QStringLiteral("5A:00:00:00:00:21");

/// The link layer (BluetoothService over the Qt central) against the
/// emulated BlueZ with one Velmora board. Retry back-offs are recorded, not
/// waited. Waits for the stack are generous caps; a test that needs a
/// time-out to fire sets short ones with makeLink().
class BluezTest : public ::testing::Test {
protected:
    /// The emulator's arguments; a fixture of other boards overrides them.
    virtual QStringList emulatorArguments() const { return {QStringLiteral("--board"), kBoard}; }

    void SetUp() override
    {
        if (!BluezEmulation::systemBus())
            GTEST_SKIP() << "no private D-Bus daemon for the emulated BlueZ: " << BluezEmulation::skipReason().toStdString();
        container->registerShared<CrashReporter>(reporter);
        container->registerSingleton(std::make_unique<BluetoothUtils::RetryWait>(
            BluetoothUtils::RetryWait{[this](std::chrono::milliseconds d) -> QCoro::Task<void> {
                waits.push_back(d);
                co_return;
            }}));
        bluez = std::make_unique<BluezEmulation>(emulatorArguments());
        ASSERT_TRUE(bluez->isRunning()) << bluez->error().toStdString();
        makeLink({.connectTimeout = 10s, .scanDuration = 2s}, {.request = 10s, .discovery = 10s, .disconnect = 10s});
    }

    void TearDown() override
    {
        service.reset();
        central.reset();
        TestEnv::drainEvents();
        bluez.reset();
    }

    /// A fresh central and link with these waits.
    void makeLink(BluetoothLinkTimings timings, QtBleCentral::Timeouts timeouts)
    {
        service.reset();
        central.reset();
        central = std::make_shared<QtBleCentral>(timeouts);
        ASSERT_TRUE(TestEnv::waitUntil([this] { return central->adapterState() == BleAdapterState::on; }, 30s))
            << "the Qt central does not see the emulated adapter";
        auto strategy = std::make_unique<BleBluetoothStrategy>(central, [this](const QString &boardId) {
            return lookup(boardId);
        });
        strategy->setScanConnectTimeout(timings.connectTimeout);
        service = TestEnv::run(BluetoothService::initialize(std::move(strategy), timings));
    }

    QCoro::Task<BoardModelMatch> lookup(QString boardId)
    {
        lookups.append(boardId);
        if (boardId != QLatin1String("12.2"))
            throw DbNotFoundFailure(QStringLiteral("Control board model with boardId ") + boardId +
                                    QStringLiteral(" not found in local database."));
        co_return BoardModelMatch{nullptr, std::nullopt};
    }

    [[nodiscard]] QVariantMap board(const QString &id = kBoard) const { return bluez->board(id); }
    /// The board has neither a link nor a subscription left.
    [[nodiscard]] bool boardIdle(const QString &id = kBoard) const { return board(id).value(QStringLiteral("idle")).toBool(); }

    std::shared_ptr<RecordingCrashReporter> reporter = std::make_shared<RecordingCrashReporter>();
    std::vector<std::chrono::milliseconds> waits;
    ScopedServiceContainer container;
    std::unique_ptr<BluezEmulation> bluez;
    std::shared_ptr<QtBleCentral> central;
    std::unique_ptr<BluetoothService> service;
    QStringList lookups;
};

