// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link_fixture.h"

#include "services/bluetooth_service/ble_utils.h"

#include <QRegularExpression>
#include <QTimer>

using C = BluetoothCharacteristicType;

namespace {

/// Sends each request in turn and collects the answers; stops at the first failure.
QCoro::Task<QList<DeviceBytes>> sendAll(BleUtils::Send &send, QList<DeviceBytes> requests)
{
    QList<DeviceBytes> answers;
    for (const DeviceBytes &r : requests)
        answers.append(co_await send(r));
    co_return answers;
}

} // namespace

class SemaphoreTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        TestEnv::run(service->connect(kBoardId));
        TestEnv::run(service->discoverServices(kBoardId));
        board->log.clear();
    }

    /// Runs requests through writeNotifySemaphore on `c`.
    QList<DeviceBytes> exchange(C c, QList<DeviceBytes> requests, std::chrono::milliseconds ackTimeout = 2000ms)
    {
        auto body = [requests](BleUtils::Send &send) { return sendAll(send, requests); };
        auto task = BleUtils::writeNotifySemaphore(*service, std::move(body), c, kBoardId, ackTimeout);
        return TestEnv::run(std::move(task));
    }

    static DeviceBytes line(const char *text)
    {
        return HexUtils::fromByteArray(QByteArray(text));
    }
};

TEST_F(SemaphoreTest, EachRecordIsAnsweredInTurnAndNotificationsAreSwitchedOff)
{
    const auto answers = exchange(C::fwLoad, {line(":10000000AA"), line(":10001000BB"), line(":00000001FF")});
    EXPECT_EQ(answers, (QList<DeviceBytes>{{0}, {0}, {0}}));
    EXPECT_EQ(board->firmwareLines, (QStringList{":10000000AA", ":10001000BB", ":00000001FF"}));
    EXPECT_EQ(board->log.first(), QStringLiteral("cccd fwLoad on"));
    EXPECT_EQ(board->log.last(), QStringLiteral("cccd fwLoad off"));
    EXPECT_TRUE(board->isConnected()); // the caller disconnects
}

TEST_F(SemaphoreTest, AnAnswerBeforeTheWriteResponseAnswersThatRequest)
{
    board->scriptAnswers(QStringLiteral("eeWrite"), {SimAnswer::beforeWriteResponse, SimAnswer::beforeWriteResponse});
    const DeviceBytes r0 = HexUtils::fromByteArray(SimulatedBoard::memoryRecord(0, 0x123456, 0x41, 0x23, 9));
    const DeviceBytes r1 = HexUtils::fromByteArray(SimulatedBoard::memoryRecord(1, 0x654321, 0x41, 0x23, 3));
    EXPECT_EQ(exchange(C::eeWrite, {r0, r1}), (QList<DeviceBytes>{{0}, {0}}));
    const QStringList order = board->log.filter(QRegularExpression("^(write|notify) eeWrite"));
    EXPECT_TRUE(order[1].startsWith("notify")) << order.join('\n').toStdString();
    EXPECT_EQ(board->slots.size(), 2);
}

TEST_F(SemaphoreTest, NegativeAndEmptyAnswersFailTheAckRule)
{
    board->scriptAnswers(QStringLiteral("fwLoad"), {SimAnswer::normal, SimAnswer::nack, SimAnswer::empty});
    const auto answers = exchange(C::fwLoad, {line(":A"), line(":B"), line(":C")});
    ASSERT_EQ(answers.size(), 3);
    EXPECT_NO_THROW(BleUtils::requireAck(answers[0]));
    for (int i : {1, 2}) {
        try {
            BleUtils::requireAck(answers[i]);
            ADD_FAILURE() << "answer " << i << " accepted";
        } catch (const BluetoothOperationFailure &f) {
            EXPECT_EQ(f.message(), QStringLiteral("Invalid ACK"));
        }
    }
}

TEST_F(SemaphoreTest, NoAnswerTimesOutAfterSwitchingNotificationsOff)
{
    board->scriptAnswers(QStringLiteral("fwStart"), {SimAnswer::drop});
    EXPECT_THROW(exchange(C::fwStart, {{1}}, 40ms), TimeoutError);
    EXPECT_EQ(board->log.last(), QStringLiteral("cccd fwStart off"));
    EXPECT_TRUE(board->firmwareStarted);
}

TEST_F(SemaphoreTest, TheLinkDroppingWhileWaitingClosesTheStream)
{
    board->scriptAnswers(QStringLiteral("fwLoad"), {SimAnswer::drop});
    QTimer::singleShot(10ms, board, [this] { board->dropLink(); });
    try {
        exchange(C::fwLoad, {line(":A")}, 2000ms);
        ADD_FAILURE() << "expected a failure";
    } catch (const BluetoothOperationFailure &f) {
        EXPECT_EQ(f.message(), QStringLiteral("Write-notify semaphore: notification stream closed unexpectedly."));
    }
    // The clean-up's own failure (no link left to switch notifications off) is reported, not thrown.
    EXPECT_TRUE(recorder.reasons().contains(QStringLiteral("BLE: Write-notify clean-up failed")));
}

TEST_F(SemaphoreTest, ADuplicatedAnswerIsNotTakenForTheNextRequest)
{
    board->scriptAnswers(QStringLiteral("rcSubstitution"), {SimAnswer::twice, SimAnswer::nack});
    const auto answers = exchange(C::rcSubstitution, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(answers, (QList<DeviceBytes>{{0}, {1}}));
    EXPECT_EQ(board->count("notify rcSubstitution"), 3);
}

TEST_F(SemaphoreTest, AMemoryRecordAnswersOnlyTheSlotAskedFor)
{
    board->slots[0] = SimulatedBoard::memoryRecord(0, 0x010203, 0x41, 0x23, 7).mid(2);
    board->slots[1] = SimulatedBoard::memoryRecord(1, 0x040506, 0x41, 0x23, 8).mid(2);
    const auto answers = exchange(C::eeRead, {{0, 0}, {1, 0}});
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].mid(0, 5), (DeviceBytes{0, 0, 3, 2, 1}));
    EXPECT_EQ(answers[1].mid(0, 5), (DeviceBytes{1, 0, 6, 5, 4}));

    // A record of another slot is not an answer: the request waits for its own.
    board->scriptAnswers(QStringLiteral("eeRead"), {SimAnswer::wrongSlot});
    EXPECT_THROW(exchange(C::eeRead, {{0, 0}}, 40ms), TimeoutError);
}

TEST_F(SemaphoreTest, AFailedWriteEndsTheRequestAtOnce)
{
    board->scriptFailures(QStringLiteral("write:fwLoad"), {clientError(5, "write refused")});
    // With a long time-out: the write's own failure must end the request, not the timer.
    try {
        exchange(C::fwLoad, {line(":A")}, 60000ms);
        ADD_FAILURE() << "expected a failure";
    } catch (const BluetoothOperationFailure &f) {
        EXPECT_EQ(f.message(), QStringLiteral("BleClientError | x | sim-code: 5 | write refused"));
    }
    EXPECT_EQ(board->log.last(), QStringLiteral("cccd fwLoad off"));
}

// The board stored and answered a record, but the central reported its write
// as failed (the write response was lost). Writing the record again would
// store it twice, and the repeated record's answer would be taken for the
// next record's.
class LostWriteResponseTest : public SemaphoreTest {
protected:
    static DeviceBytes record(int slot, quint32 code)
    {
        return HexUtils::fromByteArray(SimulatedBoard::memoryRecord(slot, code, 0x41, 0x23, 1));
    }
    QStringList eeWrites() const
    {
        QStringList out;
        for (const QString &l : board->log.filter(QStringLiteral("write eeWrite")))
            out.append(l.section(' ', 2).left(4)); // the slot bytes
        return out;
    }
};

TEST_F(LostWriteResponseTest, ARecordWhoseAnswerCameIsNotWrittenAgain)
{
    board->scriptAnswers(QStringLiteral("fwLoad"), {SimAnswer::responseLostAfterAnswer, SimAnswer::nack});
    const auto answers = exchange(C::fwLoad, {line(":A"), line(":B"), line(":C")});
    // The refusal of the second line reaches its own request.
    EXPECT_EQ(answers, (QList<DeviceBytes>{{0}, {1}, {0}}));
    EXPECT_EQ(board->firmwareLines, (QStringList{":A", ":B", ":C"}));
    EXPECT_TRUE(recorder.waits.empty());
}

TEST_F(LostWriteResponseTest, AnAnswerDuringTheBackOffCancelsTheRetry)
{
    // The back-off lasts until the board's answer is in.
    recorder.duringWait = [this]() -> QCoro::Task<void> {
        Deferred<void> answered;
        auto *context = new QObject;
        QObject::connect(central.get(), &BleCentral::notificationReceived, context,
                         [answered]() mutable { answered.resolve(); });
        answered.timeoutAfter(5s, context, "no answer during the back-off");
        co_await answered;
        context->deleteLater();
    };
    board->scriptAnswers(QStringLiteral("eeWrite"), {SimAnswer::responseLostBeforeAnswer, SimAnswer::nack});
    const auto answers = exchange(C::eeWrite, {record(0, 0x111111), record(1, 0x222222)});
    EXPECT_EQ(answers, (QList<DeviceBytes>{{0}, {1}}));
    EXPECT_EQ(eeWrites(), (QStringList{"0000", "0100"}));
    EXPECT_EQ(recorder.waits, std::vector{500ms});
}

TEST_F(LostWriteResponseTest, TheAnswerToARepeatedRecordIsNotTakenForTheNextOne)
{
    // No answer before the retry: the record goes out twice and is answered
    // twice, the late first answer only after the retry went out.
    central->timings.gatt = 5ms;
    board->scriptAnswers(QStringLiteral("eeWrite"),
                         {SimAnswer(SimAnswer::responseLostBeforeAnswer, 2ms), SimAnswer::normal, SimAnswer::nack});
    const auto answers = exchange(C::eeWrite, {record(0, 0x111111), record(1, 0x222222)});
    EXPECT_EQ(answers, (QList<DeviceBytes>{{0}, {1}}));
    EXPECT_EQ(eeWrites(), (QStringList{"0000", "0000", "0100"}));
    EXPECT_EQ(board->count("notify eeWrite"), 3);
}

TEST_F(SemaphoreTest, ARecordLongerThanOneWriteIsRefusedBeforeItGoesOut)
{
    // A board that answers each write at once, before its write response.
    board->scriptAnswers(QStringLiteral("fwLoad"), QList<SimAnswer>(4, SimAnswer::beforeWriteResponse));
    const QByteArray fits = ':' + QByteArray(253, 'A');  // 254 characters: one write
    const QByteArray tooLong = ':' + QByteArray(300, 'B');
    try {
        exchange(C::fwLoad, {line(":C"), line(fits.constData()), line(tooLong.constData()), line(":D")});
        ADD_FAILURE() << "a record of 301 characters was accepted";
    } catch (const BluetoothOperationFailure &f) {
        EXPECT_EQ(f.message(), QStringLiteral("Write-notify semaphore: a record of 301 bytes does not fit in one "
                                              "write of at most 254 bytes; it was not sent."));
    }
    EXPECT_EQ(board->firmwareLines, (QStringList{":C", QString::fromLatin1(fits)}));
    EXPECT_EQ(board->count("write fwLoad"), 2);
    EXPECT_EQ(board->oversizedWrites, 0);
    EXPECT_EQ(board->log.last(), QStringLiteral("cccd fwLoad off"));
}
