// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/di/service_container.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/control_board_info.h"
#include "platform/secure_storage/secure_store.h"
#include "services/settings_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Follows RemoteCodec from raw bytes to Remote entities and back, and checks how stored data and
// user defaults complete them. Bytes are first parsed into a remote without an id; a live frame
// also needs a default channel, taken from a source set on the codec or from the settings service.
// Enriching then merges in the stored remote, and encoding turns a remote into a memory record.
// The asynchronous calls go through TestEnv::run, which hands back their result. The last test
// feeds a board model's diagnostics to the status block decoder.
const QDateTime kStored = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);

// Order and channel are 64 bits wide, so a test can pass values that do not fit an int.
RemoteButton button(qint64 order, qint64 channel)
{
    return RemoteButton(std::nullopt, order, channel, kStored, kStored);
}

// The code doubles as the name, so an enriched name can be told from an unchanged one. Passing no
// button list and passing an empty one stay distinct here.
Remote remote(const QString &code, std::optional<QList<RemoteButton>> buttons, std::optional<QString> counter = {})
{
    return Remote(std::nullopt, code, code, std::move(counter), RemoteType::physical, std::move(buttons), kStored,
                  kStored);
}

// The map is taken by value, so it is kept in the coroutine's own frame and does not depend on the
// caller's temporary.
QCoro::Task<QMap<int, int>> channels(QMap<int, int> map)
{
    co_return map;
}

TEST(RemoteEntities, ParsesRecordsAndLiveFrames)
{
    RemoteCodec codec;
    // The two flags select the nine-byte memory record. Key 4 in the high nibble of byte 5 gives
    // order 1 on channel 1, so no default channel is needed.
    const Remote fromRecord =
        TestEnv::run(codec.parseRemoteData({5, 0, 0x39, 0x30, 0x00, 0x40, 0x00, 0x0A, 0x00}, true, true));
    EXPECT_EQ(fromRecord.code(), "12345");
    // A parsed remote has no name of its own yet, so its code text stands in.
    EXPECT_EQ(fromRecord.name(), "12345");
    EXPECT_EQ(fromRecord.counter(), "10");
    EXPECT_EQ(fromRecord.type(), RemoteType::physical);
    EXPECT_FALSE(fromRecord.id().has_value());
    EXPECT_EQ(fromRecord.remoteButtons(), QList<RemoteButton>({button(1, 1)}));

    // A live frame takes the user's default channel of its order.
    codec.setDefaultChannelsSource([] { return channels({{2, 3}}); });
    // Key byte 1 means order 2, so the source {2: 3} yields channel 3.
    const DeviceBytes frame = {0x39, 0x30, 0x00, 0x01, 0x0A, 0x00};
    EXPECT_EQ(TestEnv::run(codec.parseRemoteData(frame)).remoteButtons(), QList<RemoteButton>({button(2, 3)}));
    codec.setDefaultChannelsSource([] { return channels({{1, 1}}); });
    // The source now has no entry for order 2. The button is kept, with channel -1 marking the
    // missing default.
    EXPECT_EQ(TestEnv::run(codec.parseRemoteData(frame)).remoteButtons(), QList<RemoteButton>({button(2, -1)}));

    EXPECT_THROW(TestEnv::run(codec.parseRemoteData({0x39, 0x30, 0x00, 0x05, 0x0A, 0x00})), std::invalid_argument);
    // The same frame parses with both flags off, so it is the mixed flags that are refused here
    // and on the next line.
    EXPECT_THROW(TestEnv::run(codec.parseRemoteData(frame, true, false)), std::invalid_argument);
    EXPECT_THROW(TestEnv::run(codec.parseRemoteData(frame, false, true)), std::invalid_argument);
    EXPECT_THROW(TestEnv::run(codec.parseRemoteData({5, 0, 1}, true, true)), std::out_of_range);
}

TEST(RemoteEntities, LiveFramesTakeTheUsersStoredDefaults)
{
    ScopedServiceContainer scoped;
    scoped->registerSingleton<SecureStorageService>(
        std::make_unique<SecureStorageService>(std::make_unique<InMemorySecureStore>()));
    // No channel source is set on the codec below, so the defaults come from this registered
    // service. The secure storage registered before it keeps its entries in memory.
    scoped->registerSingleton<SettingsService>(std::make_unique<SettingsService>());
    const RemoteCodec codec;
    const DeviceBytes order2 = {0x39, 0x30, 0x00, 0x01, 0x0A, 0x00};
    EXPECT_EQ(TestEnv::run(codec.parseRemoteData(order2)).remoteButtons(), QList<RemoteButton>({button(2, 2)}));
    // The codec object stays the same across the update, so the new channel 4 shows that the
    // defaults are looked up on each parse and not kept from the first one.
    TestEnv::run(service<SettingsService>().updateRemotesDefaultConfiguration({{2, 4}}));
    EXPECT_EQ(TestEnv::run(codec.parseRemoteData(order2)).remoteButtons(), QList<RemoteButton>({button(2, 4)}));
}

TEST(RemoteEntities, EncodesARemotesRecord)
{
    const RemoteCodec codec;
    // This is slot 5, code 12345 and key 4 on channel 1. A remote without buttons encodes to the
    // same bytes. The channel 4294967298 below is 2^32 + 2: cut to 32 bits it would become channel
    // 2 and write 0x04 instead of 0x40.
    const DeviceBytes expected = {5, 0, 0x39, 0x30, 0x00, 0x40, 0x00, 0, 0};
    EXPECT_EQ(codec.encodeRemoteData(5, remote("12345", QList<RemoteButton>{button(1, 1)}), {}, {}), expected);
    EXPECT_EQ(codec.encodeRemoteData(5, remote("12345", std::nullopt), {}, {}), expected);
    EXPECT_EQ(codec.encodeRemoteData(5, remote("12345", QList<RemoteButton>{}), {}, {}), expected);
    // Values too wide for a byte fall back like any invalid order or channel.
    EXPECT_EQ(codec.encodeRemoteData(5, remote("12345", QList<RemoteButton>{button(1, 4294967298LL)}), {}, {}),
              expected);
    // Order 2 is key 1, and channel 3 is the high nibble of byte 6, hence 0x10.
    EXPECT_EQ(codec.encodeRemoteData(0, remote("1", QList<RemoteButton>{button(2, 3)}, "7"), {}, {}),
              DeviceBytes({0, 0, 1, 0, 0, 0, 0x10, 7, 0}));
    EXPECT_THROW((void)codec.encodeRemoteData(0, remote("x1", std::nullopt), {}, {}), std::invalid_argument);
}

TEST(RemoteEntities, EnrichesWithTheStoredRemote)
{
    RemoteCodec codec;
    // The counter and the channel differ from those of the stored remote below, so the result
    // shows which side each value came from.
    const Remote parsed = remote("12345", QList<RemoteButton>{button(1, 3)}, "10");
    // No lookup wired: unchanged.
    EXPECT_EQ(TestEnv::run(codec.enrichRemote(parsed)).name(), "12345");

    // The code is taken by value, because a coroutine keeps its parameters in its frame while a
    // reference could dangle. An unknown code is reported by an exception.
    codec.setStoredRemoteLookup([](QString code) -> QCoro::Task<Remote> {
        if (code != QLatin1String("12345"))
            throw std::runtime_error("Remote with code " + code.toStdString() + " not found");
        // Kept in two memories: a button of each order per memory.
        co_return Remote(42, QStringLiteral("Gate"), code, QStringLiteral("3"), RemoteType::virtualRemote,
                         QList<RemoteButton>{button(1, 1), button(2, 2), button(1, 4), button(2, 3)}, kStored, kStored);
    });
    const Remote enriched = TestEnv::run(codec.enrichRemote(parsed));
    // Id, name, type and creation time come from the stored remote, while the counter stays the
    // freshly parsed 10, not the stored 3.
    EXPECT_EQ(enriched.id(), 42);
    EXPECT_EQ(enriched.name(), "Gate");
    EXPECT_EQ(enriched.type(), RemoteType::virtualRemote);
    EXPECT_EQ(enriched.createdAt(), kStored);
    EXPECT_EQ(enriched.counter(), "10");
    // The parsed button (1, 3) comes first and claims order 1. Of the stored buttons, (1, 1) is
    // skipped, (2, 2) is added, and (1, 4) and (2, 3) find their orders taken.
    EXPECT_EQ(enriched.remoteButtons(), QList<RemoteButton>({button(1, 3), button(2, 2)})) << "each order once";

    const Remote unknown = remote("999", std::nullopt);
    // The lookup throws for this code, and enrichRemote must absorb that and return the remote as
    // it was.
    const Remote same = TestEnv::run(codec.enrichRemote(unknown));
    EXPECT_EQ(same, unknown);
    EXPECT_EQ(same.name(), "999");
    EXPECT_FALSE(same.id().has_value());
}

TEST(StatusBlockEntities, DecodesWithABoardModelsDiagnostics)
{
    QStringList hex(32, QStringLiteral("00"));
    hex[24] = "05";
    hex[25] = "80";
    hex[30] = "7f";
    // Word 12 covers bytes 24 and 25. The length of the third argument sets how many inputs are
    // read: three entries, so 0x05 gives 1, 0, 1 from its lowest bits.
    const ControlBoardDiagnostics diagnostics(ControlBoardInput(12, {}, {0, 1, 0}), ControlBoardPhysicalDipSwitch(12, 4),
                                              ControlBoardTrimmer(30, 1, {}));
    const ControlBoardInfo info = ControlBoardInfo::fromHex(hex, std::optional(diagnostics));
    EXPECT_EQ(info.inputs, QList<int>({1, 0, 1}));
    EXPECT_EQ(info.dipSwitches.size(), 16);
    EXPECT_EQ(info.trimmers, QList<int>({0x7f}));
    // The optional names its type because the decoder also accepts another kind of layout.
    EXPECT_TRUE(ControlBoardInfo::fromHex(hex, std::optional<ControlBoardDiagnostics>()).inputs.isEmpty());

    // Seventeen entries ask for more inputs than the 16 bits of a word can supply.
    const ControlBoardDiagnostics tooMany(ControlBoardInput(12, {}, QList<int>(17, 0)),
                                          ControlBoardPhysicalDipSwitch(12, 4), ControlBoardTrimmer(30, 1, {}));
    EXPECT_THROW(ControlBoardInfo::fromHex(hex, std::optional(tooMany)), std::out_of_range);
}

} // namespace
