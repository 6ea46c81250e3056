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
#include <QEventLoop>
#include <QTimer>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The program's own cost per acknowledged record: 1,000 memory records sent
// through write-and-acknowledge, in real (wall-clock) time, since the waits
// between a write, its answer and the next record are what is measured.
// On a real radio the connection interval (7.5-100 ms per exchange) sets the
// pace; the program's own share must stay far below it.
//
// Two figures, each named for what it counts, measured in turns within the
// same iterations:
// - "link layer alone": a board that answers inside the write call, so the
//   answer is there when the write returns and no wake-up of the event loop
//   is counted: every cost left is the program's link layer. The goal (at
//   most 0.02 ms per record) applies to this figure.
// - "with event delivery": the test suite's simulated board, which answers
//   each write with its write response and its notification as timers of the
//   event loop (no radio delay), as a platform's Bluetooth stack answers by
//   events. No goal: beside it, the cost of one wake-up of the event loop (a
//   zero timer, chained, measured alone in the same iterations) shows that the
//   event path adds no per-record cost beyond its wake-ups.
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
/// The most the link layer may take per record, in milliseconds (against the
/// board that answers inside the write call).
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

/// Counts the events the event loop delivers on this thread while it lives.
class EventCount : public QObject {
public:
    EventCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++count;
        return false;
    }
};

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
        const EventCount delivered;
        const auto start = std::chrono::steady_clock::now();
        auto body = [&all](BleUtils::Send &send) { return sendRecords(send, all); };
        auto task = BleUtils::writeNotifySemaphore(*service, std::move(body), BluetoothCharacteristicType::eeWrite,
                                                   board->deviceId);
        const int accepted = TestEnv::run(std::move(task));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        eventsPerRecord = double(delivered.count) / double(all.size());
        return accepted == int(all.size()) ? seconds : -1;
    }

    std::shared_ptr<SimulatedCentral> central;
    SimulatedBoard *board = nullptr;
    std::unique_ptr<BluetoothService> service;
    /// The events the event loop delivered per record in the last sendAll.
    double eventsPerRecord = 0;
};

/// The seconds of `count` wake-ups of the event loop, one after another: each
/// a zero timer set by the previous one's handler.
double wakeUps(int count)
{
    QEventLoop loop;
    int left = count;
    std::function<void()> next = [&] {
        if (--left <= 0)
            loop.quit();
        else
            QTimer::singleShot(0, next);
    };
    const auto start = std::chrono::steady_clock::now();
    QTimer::singleShot(0, next);
    loop.exec();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    std::vector<double> instantMs; // per record
    std::vector<double> simulatedMs;
    std::vector<double> wakeUpMs; // one wake-up of the event loop
    double instantEvents = 0;     // events delivered per record
    double simulatedEvents = 0;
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
        std::vector<double> instantMs, simulatedMs, wakeUpMs;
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
            wakeUpMs.push_back(wakeUps(kRecords) * 1e3 / kRecords);
            if (a < 0 || b < 0) {
                state.SkipWithError("records were not acknowledged");
                break;
            }
            state.SetIterationTime(a);
            instantMs.push_back(a * 1e3 / kRecords);
            simulatedMs.push_back(b * 1e3 / kRecords);
        }
        if (!instantMs.empty()) {
            state.counters["link_layer_per_record_ms"] = median(instantMs);
            state.counters["with_event_delivery_per_record_ms"] = median(simulatedMs);
            state.counters["event_loop_wake_up_ms"] = median(wakeUpMs);
            g_figures = {instantMs, simulatedMs, wakeUpMs, instant.eventsPerRecord, simulated.eventsPerRecord};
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
        std::printf("  %-62s %8.4f ms (min %.4f, max %.4f, %zu runs)\n", label, median(v), v.front(), v.back(),
                    v.size());
    };
    if (!g_figures.instantMs.empty()) {
        std::printf("\nWrite-and-acknowledge per record, real time (median of runs of %d records):\n", kRecords);
        line("link layer alone (board answers inside the write call)", g_figures.instantMs);
        line("with event delivery (simulated board answers by events)", g_figures.simulatedMs);
        std::vector<double> share;
        for (std::size_t i = 0; i < g_figures.instantMs.size(); ++i)
            share.push_back(g_figures.simulatedMs[i] - g_figures.instantMs[i]);
        line("event delivery's share (the difference)", share);
        line("one wake-up of the event loop (a zero timer, alone)", g_figures.wakeUpMs);
        const double figure = median(g_figures.instantMs);
        std::printf("goal: the link layer alone <= %.3f ms per record (no event-loop wake-up counted): %.4f ms, %s\n",
                    kGoalMs, figure, figure <= kGoalMs ? "met" : "NOT met");
        const double perEvent = median(share) / (g_figures.simulatedEvents - g_figures.instantEvents);
        std::printf("with event delivery: %.4f ms per record (no goal); the event loop delivers %.1f events per record "
                    "(link layer alone: %.1f), so event delivery costs %.4f ms per event against %.4f ms for a "
                    "wake-up alone\n",
                    median(g_figures.simulatedMs), g_figures.simulatedEvents, g_figures.instantEvents, perEvent,
                    median(g_figures.wakeUpMs));
    }
    return 0;
}
