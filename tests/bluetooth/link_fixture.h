// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "services/bluetooth_service/bluetooth_utils.h"
#include "core/utils/deferred.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "core/config/recording_crash_reporter.h"
#include "services/bluetooth_service/ble_bluetooth_strategy.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "support/simulated_board.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

using namespace std::chrono_literals;

// Some tests spell this id out in the failure texts they expect, so a change here has to be made
// there too.
inline const QString kBoardId = QStringLiteral("AA:BB:CC:00:00:01");

/// Crash reports recorded and the retry waits recorded instead of waited.
class CrashAndWaitRecorder {
public:
    // The overlay is declared last but has its own initialiser, so it is ready when this body
    // registers into it. The registered wait captures this object, so the recorder has to stay in
    // place for as long as the wait can be called.
    CrashAndWaitRecorder()
        : reporter(std::make_shared<RecordingCrashReporter>())
    {
        m_overlay->registerShared<CrashReporter>(reporter);
        m_overlay->registerSingleton(std::make_unique<BluetoothUtils::RetryWait>(
            BluetoothUtils::RetryWait{[this](std::chrono::milliseconds d) -> QCoro::Task<void> {
                // Recorded before duringWait runs, so a test can already see the wait while it is
                // still going on. Without duringWait the task ends at once, and back-offs of 500
                // and 1000 ms cost a test no time.
                waits.push_back(d);
                if (duringWait) {
                    auto task = duringWait();
                    co_await std::move(task);
                }
            }}));
    }

    // Keeps the order of the reports and their duplicates, so tests can count how often one reason
    // was reported.
    QStringList reasons() const
    {
        QStringList out;
        for (const auto &r : reporter->reports)
            out.append(r.reason);
        return out;
    }

    std::shared_ptr<RecordingCrashReporter> reporter;
    // One entry for each wait between two attempts: an operation that fails three times leaves
    // two.
    std::vector<std::chrono::milliseconds> waits;
    /// When set, a back-off lasts until this task ends (instead of not at all).
    std::function<QCoro::Task<void>()> duringWait;

private:
    // Over the current container: declared after a fixture's own container.
    ScopedServiceContainer m_overlay{ScopedServiceContainer::OverCurrent{}};
};

/// A BluetoothService over the simulated central with one Velmora board.
class LinkTest : public ::testing::Test {
protected:
    // The board comes from the central, so the central has to be declared before it: members are
    // initialised in the order of their declaration.
    LinkTest()
        : central(std::make_shared<SimulatedCentral>())
        , board(central->addBoard(kBoardId))
    {
    }

    void SetUp() override
    {
        auto strategy = std::make_unique<BleBluetoothStrategy>(central, [this](const QString &boardId) {
            return lookup(boardId);
        });
        // The plain pointer has to be taken before the strategy is moved into the service;
        // afterwards the local unique_ptr is empty. It gives tests access to the strategy but does
        // not own it.
        strategyPtr = strategy.get();
        strategyPtr->setScanConnectTimeout(50ms);
        service = TestEnv::run(BluetoothService::initialize(std::move(strategy), {.connectTimeout = 50ms, .scanDuration = 300ms}));
    }

    // The id is taken by value because a coroutine keeps its own copy of such a parameter, while a
    // reference could outlive the caller's string. An unknown id is noted in lookups too, and its
    // failure reaches whoever awaits the task.
    QCoro::Task<BoardModelMatch> lookup(QString boardId)
    {
        lookups.append(boardId);
        if (!knownModels.contains(boardId))
            throw DbNotFoundFailure(QStringLiteral("Control board model with boardId ") + boardId +
                                    QStringLiteral(" not found in local database."));
        co_return BoardModelMatch{nullptr, knownModels.value(boardId)};
    }

    // The order of these members matters: the recorder lays its services over this container, and
    // the service, declared later, is destroyed before the central and the recorder it works with.
    ScopedServiceContainer container;
    CrashAndWaitRecorder recorder;
    std::shared_ptr<SimulatedCentral> central;
    SimulatedBoard *board;
    BleBluetoothStrategy *strategyPtr = nullptr;
    std::unique_ptr<BluetoothService> service;
    QStringList lookups;
    // The one known model has no diagnostics layout. Tests can add entries; a lookup of any other
    // id throws DbNotFoundFailure.
    QHash<QString, std::optional<DiagnosticsLayout>> knownModels{{QStringLiteral("12.2"), std::nullopt}};
};

// The function name and code show up in the failure text: clientError(5, "read refused") reads
// "BleClientError | x | sim-code: 5 | read refused".
inline BleClientError clientError(int code, const QString &description, const QString &function = QStringLiteral("x"))
{
    return BleClientError(function, QStringLiteral("sim"), code, description);
}

/// Runs `task` and returns the failure it ends with (fails the test when it succeeds).
template <typename T>
BluetoothOperationFailure expectLinkFailure(QCoro::Task<T> &&task)
{
    // Only a BluetoothOperationFailure counts as the expected end; any other exception goes on to
    // the test.
    try {
        TestEnv::run(std::move(task));
    } catch (const BluetoothOperationFailure &f) {
        return f;
    }
    ADD_FAILURE() << "expected a BluetoothOperationFailure";
    // ADD_FAILURE does not leave the function, so a value is still needed; the caller's checks
    // then run on an empty failure.
    return BluetoothOperationFailure();
}

// Takes the values as elements, unlike DeviceBytes(600, 7), which makes 600 entries of 7.
inline DeviceBytes bytesOf(std::initializer_list<int> values)
{
    return DeviceBytes(values);
}
