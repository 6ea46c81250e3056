// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link_fixture.h"

#include "models/bluetooth/bluetooth_profile.h"
#include "services/bluetooth_service/bluetooth_session.h"

#include <QRegularExpression>

#include <stdexcept>

using C = BluetoothCharacteristicType;

namespace {

/// What a session ended with: its result or the message of its failure.
struct Outcome {
    std::optional<DeviceBytes> result;
    QString failure;
};

// Runs the task to its end and turns either way of ending into a value, so one table row can be
// compared whatever happened. The CustomException handler stands first so that its message() is
// used; other standard exceptions give their what(). An exception of another type passes through
// to the test.
Outcome outcomeOf(QCoro::Task<DeviceBytes> &&task)
{
    try {
        return {TestEnv::run(std::move(task)), {}};
    } catch (const CustomException &f) {
        return {std::nullopt, f.message()};
    } catch (const std::exception &e) {
        return {std::nullopt, QString::fromUtf8(e.what())};
    }
}

} // namespace

// Whatever the exchange does, the session leaves the board without a link,
// and the exchange's own outcome reaches the caller (never the closing's).
TEST_F(LinkTest, ASessionAlwaysClosesTheLinkAndKeepsTheExchangesOutcome)
{
    // One row is one way a session can go. A refused step leaves no entry in the board's log, so
    // the expected log lists the steps that went through, not those that were tried.
    struct Case {
        const char *name;
        std::function<void()> arrange;
        bool exchangeThrows;
        QStringList log;      // the board's link steps and reads
        QString failure;      // empty: the read's bytes come back
        bool leftConnected = false; // only a refused close leaves the link up
    };
    const Case cases[] = {
        {"exchange succeeds", [] {}, false, {"connect", "discover", "read eeType", "disconnect"}, {}},
        {"exchange fails after its read", [] {}, true, {"connect", "discover", "read eeType", "disconnect"},
         QStringLiteral("the exchange gave up")},
        {"read refused", [this] { board->scriptFailures(QStringLiteral("read:eeType"), {clientError(5, "read refused")}); },
         false, {"connect", "discover", "disconnect"}, QStringLiteral("BleClientError | x | sim-code: 5 | read refused")},
        {"closing fails after a success",
         [this] { board->scriptFailures(QStringLiteral("disconnect"), {clientError(133, "GATT ERROR", "disconnect")}); },
         false, {"connect", "discover", "read eeType"}, {}, true},
    };
    for (const Case &c : cases) {
        // The rows share one board, so the log is emptied before each row; a row's expected list
        // must hold its own steps only.
        board->log.clear();
        c.arrange();
        // Copied out of the row so that the exchange holds a plain bool instead of a reference
        // into the table.
        const bool throws = c.exchangeThrows;
        auto session = BluetoothSession::run(*service, kBoardId, [throws](BluetoothSession &link) -> QCoro::Task<DeviceBytes> {
            auto read = link.read(C::eeType);
            const DeviceBytes bytes = co_await std::move(read);
            // The throw comes after the awaited read, so the read is already in the log when the
            // exchange fails.
            if (throws)
                throw std::runtime_error("the exchange gave up");
            co_return bytes;
        });
        const Outcome outcome = outcomeOf(std::move(session));
        if (c.failure.isEmpty()) {
            EXPECT_EQ(outcome.result, bytesOf({1, 0, 0})) << c.name << ": " << outcome.failure.toStdString();
        } else {
            EXPECT_FALSE(outcome.result) << c.name;
            EXPECT_EQ(outcome.failure, c.failure) << c.name;
        }
        // The anchored pattern keeps only link steps and reads, and the list comparison also
        // checks their order: a disconnect before the read would fail here.
        EXPECT_EQ(board->log.filter(QRegularExpression(QStringLiteral("^(connect|discover|read|disconnect)"))), c.log)
            << c.name;
        EXPECT_EQ(board->isConnected(), c.leftConnected) << c.name;
        // Connecting is a no-op while the link is up, so a following row would miss its "connect"
        // entry if the link stayed.
        if (board->isConnected())
            board->dropLink();
    }
}

TEST_F(LinkTest, ASessionThatCannotConnectFailsWithTheConnectFailureAndLeavesNothingPending)
{
    // The attempt is never answered, so it is ended by the 50 ms connect timeout that the
    // fixture's SetUp gives the service.
    board->connectMode = SimulatedBoard::ConnectMode::never;
    bool exchanged = false;
    auto session = BluetoothSession::run(*service, kBoardId, [&exchanged](BluetoothSession &) -> QCoro::Task<void> {
        exchanged = true;
        co_return;
    });
    const auto failure = expectLinkFailure(std::move(session));
    EXPECT_EQ(failure.message(),
              QStringLiteral("BleClientError | connect | sim-code: 1 | connection attempt timeout after 50 ms"));
    // The exchange must not run without a link; the flag would be set as soon as its body started.
    EXPECT_FALSE(exchanged);
    // Zero here means the attempt that timed out was withdrawn and cannot bring up a link after
    // the session has failed.
    EXPECT_EQ(board->pendingConnectAttempts, 0);
    EXPECT_FALSE(board->isConnected());
}
