// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/hex_utils.h"
#include "models/entities/remote.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

/// One remote as a receiver memory slot or a live frame describes it.
struct DecodedRemote {
    qint64 code = 0;   ///< 24-bit remote code
    int counter = 0;   ///< 16-bit rolling counter
    int keyCode = 0;   ///< which key of the remote (1-4 on real remotes)
    int order = -1;    ///< button order of the key code; -1 when the key code names no button
    int channel = 1;   ///< radio channel 1-4 (records only; live frames take the user's default)

    bool operator==(const DecodedRemote &) const = default;
};

/// One button of a remote as the record encoder needs it.
struct RemoteButtonValue {
    int order = 0;
    int channel = 0;
};

/// Memory records, live remote frames and virtual-remote links: the bytes of
/// the receiver memory's remotes, to and from Remote entities. Holds no state
/// of its own; the user's default channels and the stored remotes come from
/// the two sources below.
class RemoteCodec {
public:
    /// The user's default radio channel per button order.
    using DefaultChannelsSource = std::function<QCoro::Task<QMap<int, int>>()>;
    /// The stored remote with a code; throws when there is none.
    using StoredRemoteLookup = std::function<QCoro::Task<Remote>(QString code)>;

    /// Default channels from SettingsService (looked up in the service
    /// container when needed); no stored-remote lookup until one is set (the
    /// remote service wires RemoteService::findOneByCode in).
    RemoteCodec();
    void setDefaultChannelsSource(DefaultChannelsSource source) { m_defaultChannels = std::move(source); }
    void setStoredRemoteLookup(StoredRemoteLookup lookup) { m_lookup = std::move(lookup); }

    /// A memory record (`fromMemory` and `skipDefaults` both true) or a live
    /// frame (both false) as a new physical Remote with one button; a live
    /// frame's channel is the user's default for its order (-1 when there is
    /// none). Other flag combinations, and malformed bytes, throw.
    QCoro::Task<Remote> parseRemoteData(DeviceBytes bytes, bool fromMemory = false, bool skipDefaults = false) const;
    /// The 9-byte record of `remote` for `slot` (see encodeRecord).
    [[nodiscard]] DeviceBytes encodeRemoteData(int slot, const Remote &remote, std::optional<int> defaultOrder,
                                               std::optional<int> defaultChannel) const;
    /// The parsed remote merged with the stored remote of the same code: the
    /// stored id, name, type and creation time, its own buttons followed by
    /// the stored buttons of other orders. Unchanged when the lookup fails.
    QCoro::Task<Remote> enrichRemote(Remote remote) const;

    static constexpr int kRecordSize = 9;
    static constexpr int kLiveFrameSize = 6;

    /// Button order of a key code (4 -> 1, 1 -> 2, 2 -> 3, 3 -> 4).
    static std::optional<int> orderOfKeyCode(int keyCode);
    /// Key code of a button order (1 -> 4, 2 -> 1, 3 -> 2, 4 -> 3).
    static std::optional<int> keyCodeOfOrder(int order);

    /// A 9-byte memory record. The first non-zero key nibble gives the key
    /// code and its position the channel (channel 1, key code 0 when all are
    /// zero). Throws std::out_of_range for a short record,
    /// BluetoothOperationFailure for a long one or a value outside 0-255.
    static DecodedRemote decodeMemoryRecord(const DeviceBytes &record);
    /// A 6-byte live frame. Throws as decodeMemoryRecord, and
    /// std::invalid_argument when the key code names no button (not 1-4).
    static DecodedRemote decodeLiveFrame(const DeviceBytes &frame);

    /// The 9-byte record of a remote for `slot`. Key code and channel come
    /// from the first button when its order is 1-4, else from the defaults
    /// (order 1, i.e. key code 4, and channel 1 when absent); a channel other
    /// than 1-4 is written as channel 1. A code above 24 bits is written as
    /// its low three bytes (the receiver's code space). Throws
    /// std::invalid_argument for a code that is not a decimal integer
    /// ("Remote code is not a valid integer"), a negative code, a counter
    /// outside 0-65535 or a slot outside 0-65535.
    static DeviceBytes encodeRecord(int slot, const QString &code, const std::optional<QString> &counter,
                                    const std::optional<RemoteButtonValue> &firstButton,
                                    std::optional<int> defaultOrder, std::optional<int> defaultChannel);
    /// The empty record of a slot: the slot bytes and seven zero bytes.
    static DeviceBytes emptyRecord(int slot);
    /// The 2-byte slot request (low byte, high byte).
    static DeviceBytes getRemoteIndex(int slot);
    /// The record's remote code is zero (an empty slot). Throws for a record
    /// that is not 9 bytes.
    static bool isEmptyData(const DeviceBytes &record);
    /// The 3-byte virtual-remote link payload: the code's low three bytes,
    /// low byte first. Throws like encodeRecord for a bad code.
    static DeviceBytes encodeVirtualRemoteCode(const QString &code);
    /// The remote code of a decimal text; throws std::invalid_argument.
    static qint64 parseCode(const QString &code);

private:
    DefaultChannelsSource m_defaultChannels;
    StoredRemoteLookup m_lookup;
};
