// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/config/app_crashlytics.h"
#include "core/di/service_container.h"
#include "services/bluetooth_service/ble_utils.h"
#include "core/utils/hex_utils.h"
#include "services/bluetooth_service/ble_bluetooth_strategy.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "support/simulated_board.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The program's own cost per acknowledged record: 1,000 memory records sent
// through write-and-acknowledge, in real (wall-clock) time, since the waits
// between a write, its answer and the next record are what is measured.
// On a real radio the connection interval (7.5-100 ms per exchange) sets the
// pace; the program's own share must stay far below it.
//
// Two boards, measured in turns within the same iterations:
// - "answers at once": the write returns with the board's answer already
//   delivered, so every cost left is the program's;
// - "simulated board": the test suite's board, which answers each write
//   with its write response and its notification as two events of the event
//   loop (no radio delay). The difference is the simulated board's own share
//   (its events and its bookkeeping), reported apart.
//
// Run: build-bench/bench/bluetooth_bench

namespace {

/// Breadcrumbs go nowhere: what is measured is the link, not a log file.
class NullCrashReporter : public CrashReporter {
public:
    void initialize() override {}
    void recordError(const Report &) override {}
    void log(const QString &) override {}
    void setUserIdentifier(const QString &) override {}
};

/// A board that acknowledges every write within the write itself: the
/// answer is there before the write's response.
class InstantCentral : public SimulatedCentral {
public:
    QCoro::Task<void> writeWithResponse(const QString &deviceId, const QUuid &service,
                                        const QUuid &characteristic, const QByteArray &) override
    {
        Q_EMIT notificationReceived(deviceId, service, characteristic, m_ack);
        co_return;
    }

private:
    const QByteArray m_ack = QByteArray(1, '\0');
};

constexpr int kRecords = 1000;
/// The most the program may take per record, in milliseconds, against the
/// board that answers at once.
constexpr double kGoalMs = 0.02;

std::vector<DeviceBytes> records()
{
    std::vector<DeviceBytes> out;
    out.reserve(kRecords);
    for (int slot = 0; slot < kRecords; ++slot)
        out.push_back(HexUtils::fromByteArray(
            SimulatedBoard::memoryRecord(slot, 0x100000 + quint32(slot), 0x41, 0x23, quint16(slot))));
    return out;
}

QCoro::Task<int> sendRecords(BleUtils::Send &send, const std::vector<DeviceBytes> &all)
{
    int accepted = 0;
    for (const DeviceBytes &record : all) {
        if (BleUtils::isAck(co_await send(record)))
            ++accepted;
    }
    co_return accepted;
}

/// A connected link to one board of `central`.
struct Link {
    explicit Link(std::shared_ptr<SimulatedCentral> c)
        : central(std::move(c))
    {
        board = central->addBoard(QStringLiteral("AA:BB:CC:00:00:01"));
        board->eeType = QByteArray::fromHex("400000"); // 1000 slots
        service = TestEnv::run(BluetoothService::initialize(
            std::make_unique<BleBluetoothStrategy>(central, BoardModelLookup{}), {}));
        TestEnv::run(service->connect(board->deviceId));
        TestEnv::run(service->discoverServices(board->deviceId));
    }
    ~Link() { TestEnv::run(service->disconnect(board->deviceId)); }

    /// Sends every record; gives the seconds it took, or a negative number
    /// when a record was not acknowledged.
    double sendAll(const std::vector<DeviceBytes> &all)
    {
        board->log.clear();
        const auto start = std::chrono::steady_clock::now();
        auto body = [&all](BleUtils::Send &send) { return sendRecords(send, all); };
        auto task = BleUtils::writeNotifySemaphore(*service, std::move(body), BluetoothCharacteristicType::eeWrite,
                                                   board->deviceId);
        const int accepted = TestEnv::run(std::move(task));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return accepted == int(all.size()) ? seconds : -1;
    }

    std::shared_ptr<SimulatedCentral> central;
    SimulatedBoard *board = nullptr;
    std::unique_ptr<BluetoothService> service;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    std::vector<double> instantMs; // per record
    std::vector<double> simulatedMs;
};
Figures g_figures;

} // namespace

// Each iteration sends the 1,000 records to both boards, in turns.
static void BM_AcknowledgedRecords(benchmark::State &state)
{
    ScopedServiceContainer overlay(ScopedServiceContainer::OverCurrent{});
    overlay->registerShared<CrashReporter>(std::make_shared<NullCrashReporter>());
    const std::vector<DeviceBytes> all = records();
    {
        Link instant(std::make_shared<InstantCentral>());
        Link simulated(std::make_shared<SimulatedCentral>());
        bool instantFirst = true;
        std::vector<double> instantMs, simulatedMs;
        for (auto _ : state) {
            double a = 0, b = 0;
            if (instantFirst) {
                a = instant.sendAll(all);
                b = simulated.sendAll(all);
            } else {
                b = simulated.sendAll(all);
                a = instant.sendAll(all);
            }
            instantFirst = !instantFirst;
            if (a < 0 || b < 0) {
                state.SkipWithError("records were not acknowledged");
                break;
            }
            state.SetIterationTime(a);
            instantMs.push_back(a * 1e3 / kRecords);
            simulatedMs.push_back(b * 1e3 / kRecords);
        }
        if (!instantMs.empty()) {
            state.counters["per_record_ms"] = median(instantMs);
            state.counters["simulated_board_per_record_ms"] = median(simulatedMs);
            state.counters["board_share_ms"] = median(simulatedMs) - median(instantMs);
            g_figures = {instantMs, simulatedMs};
        }
    }
}
BENCHMARK(BM_AcknowledgedRecords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto line = [](const char *label, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%-44s %8.4f ms (min %.4f, max %.4f, %zu runs)\n", label, median(v), v.front(), v.back(),
                    v.size());
    };
    if (!g_figures.instantMs.empty()) {
        std::printf("\nWrite-and-acknowledge per record, real time (median of runs of %d records)\n", kRecords);
        line("board that answers at once (the program)", g_figures.instantMs);
        line("simulated board (program + board's events)", g_figures.simulatedMs);
        std::vector<double> share;
        for (std::size_t i = 0; i < g_figures.instantMs.size(); ++i)
            share.push_back(g_figures.simulatedMs[i] - g_figures.instantMs[i]);
        line("the simulated board's own share", share);
        const double figure = median(g_figures.instantMs);
        std::printf("goal: <= %.3f ms per record against a board that answers at once: %.4f ms, %s\n", kGoalMs,
                    figure, figure <= kGoalMs ? "met" : "NOT met");
    }
    return 0;
}
