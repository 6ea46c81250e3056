// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "relay/relay_fixture.h"

#include "services/bluetooth_service/ble_utils.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/control_board_info.h"

using C = BluetoothCharacteristicType;

namespace {

// Takes the request by value, so the coroutine frame holds its own copy while it is suspended. The
// send function is taken by reference and has to stay alive until the answer is there.
QCoro::Task<DeviceBytes> sendOne(BleUtils::Send &send, DeviceBytes request)
{
    co_return co_await send(request);
}

} // namespace

/// One board reached over Bluetooth and through the relay: what one link
/// writes the other reads back, and both decode to the same values.
class TwoLinksTest : public RelayTest {
protected:
    /// One request answered by notification over Bluetooth, in its own session.
    DeviceBytes exchangeOverBluetooth(C characteristic, DeviceBytes request)
    {
        // Connecting and discovering the services come before the exchange, and the session is
        // closed after the answer, so the next call can open its own.
        TestEnv::run(service->connect(kBoardId));
        TestEnv::run(service->discoverServices(kBoardId));
        // The lambda is no coroutine itself. It passes its captured request on to sendOne, which
        // copies it, so nothing depends on the lambda once the task has started.
        auto body = [request](BleUtils::Send &send) { return sendOne(send, request); };
        auto task = BleUtils::writeNotifySemaphore(*service, std::move(body), characteristic, kBoardId, 2000ms);
        DeviceBytes answer = TestEnv::run(std::move(task));
        TestEnv::run(service->disconnect(kBoardId));
        return answer;
    }
};

TEST_F(TwoLinksTest, StatusBlockDecodesTheSameOverBothLinks)
{
    // 7 and 3 decode to the board id 7.3, which differs from the 12.2 of the default block, so a
    // value left over from before would show.
    board->statusBlock = SimulatedBoard::statusBlockFor(7, 3);
    const DeviceBytes overBle = TestEnv::run(service->readCharacteristic(kBoardId, C::cbDiagnostics));
    const DeviceBytes overRelay = TestEnv::run(mqtt->getDiagnostics(kRelayId)).dati;
    EXPECT_EQ(overBle, overRelay);
    // The cloud list gives upper-case texts, the Bluetooth path lower-case.
    const auto fromBle = ControlBoardInfo::fromHex(HexUtils::toHexBytes(overBle));
    // Joins the byte texts, raises them to upper case and splits them again, so "0a" becomes "0A".
    // Hex texts contain no comma, so the list comes back with the same length.
    const auto fromRelay = ControlBoardInfo::fromHex(HexUtils::toHexBytes(overRelay).join(',').toUpper().split(','));
    EXPECT_EQ(fromBle, fromRelay);
    EXPECT_EQ(fromRelay.boardId, QStringLiteral("7.3"));
}

TEST_F(TwoLinksTest, ParameterImageWrittenOverOneLinkReadsBackOverTheOther)
{
    // 300 bytes: the Bluetooth write goes out in two pieces.
    DeviceBytes image;
    // 7 and 256 share no factor, so a value returns only after 256 positions: index 36 gives 252
    // and index 37 gives 3. A lost or swapped piece therefore changes the image.
    for (int i = 0; i < 300; ++i)
        image.append((i * 7) % 256);
    TestEnv::run(service->writeCharacteristic(kBoardId, C::cbParameters, image));
    EXPECT_EQ(TestEnv::run(mqtt->getParameters(kRelayId)).dati, image);

    HexConfigurationCodec codec;
    // Without a change the board would already hold this image, and the read below would pass even
    // if the relay wrote nothing. Reversed, it starts with 45 instead of 0.
    std::reverse(image.begin(), image.end());
    TestEnv::run(mqtt->setParameters(kRelayId, image));
    const DeviceBytes back = TestEnv::run(service->readCharacteristic(kBoardId, C::cbParameters));
    EXPECT_EQ(back, image);
    codec.initialize(HexUtils::toHexBytes(back), std::nullopt);
    HexConfigurationCodec viaRelay;
    viaRelay.initialize(HexUtils::toHexBytes(TestEnv::run(mqtt->getParameters(kRelayId)).dati), std::nullopt);
    EXPECT_EQ(codec.parameterTexts(), viaRelay.parameterTexts());
}

TEST_F(TwoLinksTest, MemoryRecordWrittenOverOneLinkReadsBackOverTheOther)
{
    board->eeType = QByteArray::fromHex("080001"); // 120 slots
    // The numbers are given as decimal texts: 1193046 is 0x123456 and 258 is 0x0102.
    const DeviceBytes overRelay = RemoteCodec::encodeRecord(4, QStringLiteral("1193046"), QStringLiteral("258"), std::nullopt, 1, 1);
    ASSERT_TRUE(TestEnv::run(mqtt->writeEepromRc(kRelayId, overRelay)).success);
    EXPECT_EQ(exchangeOverBluetooth(C::eeRead, RemoteCodec::getRemoteIndex(4)), overRelay);

    const DeviceBytes overBle = HexUtils::fromByteArray(SimulatedBoard::memoryRecord(6, 0xABCDEF, 0x41, 0x23, 9));
    // The board answers an accepted write with a single zero byte.
    EXPECT_EQ(exchangeOverBluetooth(C::eeWrite, overBle), (DeviceBytes{0}));
    const DeviceBytes readBack = TestEnv::run(mqtt->readEepromRc(kRelayId, 6)).rc;
    EXPECT_EQ(readBack, overBle);
    EXPECT_EQ(RemoteCodec::decodeMemoryRecord(readBack), RemoteCodec::decodeMemoryRecord(overBle));
    // The Bluetooth exchanges have closed their sessions.
    EXPECT_FALSE(board->isConnected());
}
