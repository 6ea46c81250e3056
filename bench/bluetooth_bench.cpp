#include "core/config/app_crashlytics.h"
#include "core/utils/ble_utils.h"
#include "core/utils/hex_utils.h"
#include "services/bluetooth_service/ble_bluetooth_strategy.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "support/simulated_board.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>

// The program's own cost per acknowledged record: 1,000 memory records sent
// through write-and-acknowledge to a simulated board that answers with no
// radio delay. On a real radio the connection interval (7.5-100 ms per
// exchange) must set the pace, so this should stay well under 0.2 ms.

namespace {

/// Breadcrumbs go nowhere: what is measured is the link, not a log file.
class NullCrashReporter : public CrashReporter {
public:
    void initialize() override {}
    void recordError(const Report &) override {}
    void log(const QString &) override {}
    void setUserIdentifier(const QString &) override {}
};

constexpr int kRecords = 1000;

QCoro::Task<int> sendRecords(BleUtils::Send &send)
{
    int accepted = 0;
    for (int slot = 0; slot < kRecords; ++slot) {
        const DeviceBytes record = HexUtils::fromByteArray(
            SimulatedBoard::memoryRecord(slot, 0x100000 + quint32(slot), 0x41, 0x23, quint16(slot)));
        if (BleUtils::isAck(co_await send(record)))
            ++accepted;
    }
    co_return accepted;
}

} // namespace

static void BM_AcknowledgedRecords(benchmark::State &state)
{
    auto previous = AppCrashlytics::instance().setReporter(std::make_shared<NullCrashReporter>());
    auto central = std::make_shared<SimulatedCentral>();
    SimulatedBoard *board = central->addBoard(QStringLiteral("AA:BB:CC:00:00:01"));
    board->eeType = QByteArray::fromHex("400000"); // 1000 slots
    auto service = TestEnv::run(BluetoothService::initialize(
        std::make_unique<BleBluetoothStrategy>(central, BoardModelLookup{}), {}));
    TestEnv::run(service->connect(board->deviceId));
    TestEnv::run(service->discoverServices(board->deviceId));

    for (auto _ : state) {
        board->log.clear();
        auto body = [](BleUtils::Send &send) { return sendRecords(send); };
        auto task = BleUtils::writeNotifySemaphore(*service, std::move(body), BluetoothCharacteristicType::eeWrite,
                                                   board->deviceId);
        const int accepted = TestEnv::run(std::move(task));
        if (accepted != kRecords)
            state.SkipWithError("records were not acknowledged");
    }
    state.counters["per_record"] =
        benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

    TestEnv::run(service->disconnect(board->deviceId));
    AppCrashlytics::instance().setReporter(previous);
}
BENCHMARK(BM_AcknowledgedRecords)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvapp.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
