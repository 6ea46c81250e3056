// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link_fixture.h"

#include "support/gate.h"

#include <QMap>

using C = BluetoothCharacteristicType;

class ScanTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        QObject::connect(&service->scanResultStream(), &BluetoothEvents::scanResult, &context,
                         [this](const CustomBluetoothDevice &d) { found.append(d); });
        QObject::connect(&service->scanResultStream(), &BluetoothEvents::scanError, &context,
                         [this](const FailurePtr &f) { errors.append(f); });
    }

    /// Scans once and waits until the scan has ended and every visit is over.
    void scanToTheEnd()
    {
        TestEnv::run(service->startScan());
        EXPECT_TRUE(service->scanResultStream().isScanning());
        // The scan has ended and the last visits with it: every link is closed.
        ASSERT_TRUE(TestEnv::waitUntil(
            [this] { return !service->scanResultStream().isScanning() && central->linksIdle(); }));
    }

    QMap<QString, int> emissionsPerDevice() const
    {
        QMap<QString, int> out;
        for (const auto &d : found)
            ++out[d.remoteId()];
        return out;
    }

    const CustomBluetoothDevice *device(const QString &id) const
    {
        for (const auto &d : found)
            if (d.remoteId() == id)
                return &d;
        return nullptr;
    }

    QObject context;
    QList<CustomBluetoothDevice> found;
    QList<FailurePtr> errors;
};

TEST_F(ScanTest, VisitsEachVelmoraDeviceOnceAndDescribesIt)
{
    // kBoardId: a board with a receiver memory, model 12.2 known.
    board->statusBlock[24] = 10;
    board->statusBlock[25] = 20;
    knownModels[QStringLiteral("12.2")] =
        DiagnosticsLayout{.inputsAccessIndex = 13, .inputsCount = 4, .dipSwitchesAccessIndex = 14,
                          .trimmersAccessIndex = 24, .trimmersNumber = 2};
    SimulatedBoard *otherCase = central->addBoard("B", QStringLiteral("velmora"));
    SimulatedBoard *noName = central->addBoard("C", QString(), QStringLiteral("Phone"));
    SimulatedBoard *nothingAttached = central->addBoard("D", QStringLiteral("Velmora"), QString());
    nothingAttached->eeType = QByteArray::fromHex("000000");
    SimulatedBoard *standalone = central->addBoard("E");
    standalone->eeType = QByteArray::fromHex("080100");
    SimulatedBoard *unknownModel = central->addBoard("F");
    unknownModel->statusBlock = SimulatedBoard::statusBlockFor(9, 9);
    SimulatedBoard *deaf = central->addBoard("G");
    deaf->connectMode = SimulatedBoard::ConnectMode::never;
    SimulatedBoard *dropsMidRead = central->addBoard("H");
    dropsMidRead->dropLinkAtOperation(2); // discovery, then the memory-type read

    scanToTheEnd();

    // Emitted once each, however many result lists named them.
    EXPECT_EQ(emissionsPerDevice(), (QMap<QString, int>{{kBoardId, 1}, {"D", 1}, {"E", 1}}));

    const auto *withBoard = device(kBoardId);
    ASSERT_TRUE(withBoard);
    EXPECT_EQ(withBoard->name(), QStringLiteral("Velmora"));
    ASSERT_TRUE(withBoard->boardInfo().has_value());
    EXPECT_EQ(withBoard->boardInfo()->boardId, QStringLiteral("12.2"));
    EXPECT_EQ(withBoard->boardInfo()->firmwareVersion, QStringLiteral("1.5"));
    EXPECT_EQ(withBoard->boardInfo()->trimmers, (QList<int>{10, 20})); // decoded with the model's layout
    EXPECT_EQ(withBoard->eeprom().bytes(), bytesOf({1, 0, 0}));
    EXPECT_EQ(board->log, (QStringList{"connect", "discover", "read eeType", "read cbDiagnostics", "disconnect"}));

    EXPECT_EQ(device("D")->name(), QStringLiteral("Unknown Device"));
    EXPECT_FALSE(device("D")->boardInfo().has_value());
    EXPECT_EQ(nothingAttached->count("read cbDiagnostics"), 0);
    EXPECT_FALSE(device("E")->boardInfo().has_value());
    EXPECT_FALSE(device("E")->model());

    // Never touched: wrong case, no name.
    EXPECT_TRUE(otherCase->log.isEmpty());
    EXPECT_TRUE(noName->log.isEmpty());
    // Visited once, not emitted, and left disconnected.
    EXPECT_EQ(unknownModel->count("connect"), 1);
    EXPECT_FALSE(unknownModel->isConnected());
    EXPECT_EQ(deaf->count("connect cancelled"), 1);
    EXPECT_EQ(deaf->pendingConnectAttempts, 0);
    EXPECT_EQ(dropsMidRead->count("connect"), 1);
    EXPECT_FALSE(dropsMidRead->isConnected());

    EXPECT_EQ(lookups, (QStringList{"12.2", "9.9"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ScanTest, ANewScanVisitsDevicesAgainAndAnEndedScanVisitsNothing)
{
    scanToTheEnd();
    ASSERT_EQ(found.size(), 1);

    // After the scan's time is up no result list arrives: a board that starts
    // advertising now is not visited.
    SimulatedBoard *late = central->addBoard("L");
    EXPECT_FALSE(central->isScanning()); // so no result list can come
    TestEnv::drainEvents();
    EXPECT_TRUE(late->log.isEmpty());

    scanToTheEnd();
    EXPECT_EQ(emissionsPerDevice(), (QMap<QString, int>{{kBoardId, 2}, {"L", 1}}));
}

TEST_F(ScanTest, StopScanEndsTheScanEarly)
{
    TestEnv::run(service->startScan());
    TestEnv::run(service->stopScan());
    EXPECT_FALSE(service->scanResultStream().isScanning());
    const int visited = board->count("connect");
    SimulatedBoard *late = central->addBoard("L");
    EXPECT_FALSE(central->isScanning()); // so no result list can come
    TestEnv::drainEvents();
    EXPECT_TRUE(late->log.isEmpty());
    EXPECT_LE(visited, 1);
}

TEST_F(ScanTest, ScanErrorsReachListenersAndStartFailuresAreReported)
{
    TestEnv::run(service->startScan());
    central->emitScanError(clientError(133, "scan throttled", "startScan"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first()->message(), QStringLiteral("BleClientError | startScan | sim-code: 133 | scan throttled"));
    TestEnv::run(service->stopScan());

    central->startScanFailures = {clientError(5, "not permitted", "startScan")};
    EXPECT_EQ(expectLinkFailure(service->startScan()).message(),
              QStringLiteral("BleClientError | startScan | sim-code: 5 | not permitted"));
    EXPECT_TRUE(recorder.reasons().contains(QStringLiteral("Bluetooth scan start failed")));

    central->setAdapterState(BleAdapterState::off);
    EXPECT_EQ(expectLinkFailure(service->startScan()).message(),
              QStringLiteral("Operation \"start_scan\" failed after 3 attempts: Exception: failures.bluetooth_not_available"));
}

TEST_F(ScanTest, StoppingTheScanCancelsVisitsThatHaveNotStarted)
{
    // One result list naming two boards; the first visit is slow.
    central->timings.scanInterval = 10s;
    central->timings.connect = 20ms;
    SimulatedBoard *second = central->addBoard("B2");
    TestEnv::run(service->startScan());
    ASSERT_TRUE(TestEnv::waitUntil([this] { return board->pendingConnectAttempts == 1; }));
    TestEnv::run(service->stopScan());

    // The running visit ends and may still report its board...
    ASSERT_TRUE(TestEnv::waitUntil([this] { return !board->isConnected() && board->count("disconnect") == 1; }));
    EXPECT_EQ(emissionsPerDevice(), (QMap<QString, int>{{kBoardId, 1}}));
    // ...but the board after it in the same list is left alone.
    EXPECT_EQ(second->pendingConnectAttempts, 0);
    EXPECT_TRUE(second->log.isEmpty());
}

// A scan runs on while the technician opens a board: its visit of that board
// shares the application's link and must not close it under the listener.
TEST_F(ScanTest, AVisitLeavesTheLinkTheApplicationTookMeanwhile)
{
    // The visit is half way through its reads when the listener connects.
    Gate visitReading;
    board->holdNextRead(QStringLiteral("eeType"), visitReading.future());
    TestEnv::run(service->startScan());
    ASSERT_TRUE(TestEnv::waitUntil([this] { return board->log.contains(QStringLiteral("read eeType")); }));
    NotificationStreamPtr stream = TestEnv::run(service->subscribeToNotifications(kBoardId, C::rcTransmission));
    visitReading.open();
    ASSERT_TRUE(TestEnv::waitUntil([this] { return !service->scanResultStream().isScanning() && !found.isEmpty(); }));
    TestEnv::drainEvents();

    EXPECT_EQ(emissionsPerDevice(), (QMap<QString, int>{{kBoardId, 1}}));
    EXPECT_TRUE(board->isConnected());
    EXPECT_EQ(board->count("disconnect"), 0) << board->log.join('\n').toStdString();
    EXPECT_FALSE(stream->isFinished());
    QList<DeviceBytes> frames;
    QObject::connect(stream.get(), &NotificationStream::valueReceived, [&](const DeviceBytes &v) { frames.append(v); });
    board->press(0x123456, 4, 7);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !frames.isEmpty(); }));

    // The listener's own close still closes the link.
    TestEnv::run(service->unsubscribeFromNotifications(kBoardId, C::rcTransmission));
    EXPECT_FALSE(board->isConnected());
}
