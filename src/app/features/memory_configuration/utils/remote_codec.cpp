// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/utils/remote_codec.h"

#include "core/utils/logging.h"
#include "models/bluetooth/bluetooth_failures.h"

#include <stdexcept>
#include <string>

namespace {
// Key code and button order, in the receivers' fixed pairing.
constexpr int kKeyCodes[4] = {4, 1, 2, 3}; // index = order - 1

// The largest value that fits a record's three code bytes. parseCode warns above it instead of
// throwing, because the encoders mask each byte.
constexpr qint64 kMaxCode = 0xFFFFFF;

/// A short input fails as an index error; anything else malformed (too long,
/// a value that is not a byte) as a failed device operation.
void checkFormat(const DeviceBytes &bytes, qsizetype size, const char *what)
{
    // The size is settled here before the decoders read their fixed indexes with at().
    if (bytes.size() < size)
        throw std::out_of_range(std::string(what) + " has " + std::to_string(bytes.size()) + " bytes; "
                                + std::to_string(size) + " are needed");
    if (bytes.size() > size)
        throw BluetoothOperationFailure(QStringLiteral("%1 has %2 bytes; expected %3")
                                            .arg(QLatin1String(what))
                                            .arg(bytes.size())
                                            .arg(size));
    // A bad byte surfaces from checkBytes as std::out_of_range, the type that means a short input
    // here, so it is rethrown as a failed operation to keep the two cases apart.
    try {
        HexUtils::checkBytes(bytes, what);
    } catch (const std::out_of_range &e) {
        throw BluetoothOperationFailure(QString::fromUtf8(e.what()));
    }
}

// Blanks around the number are accepted. Empty text, other characters and values beyond 64 bits
// give nullopt, so each caller picks its own answer: parseCode throws, encodeRecord takes a
// counter of 0.
std::optional<qint64> parseDecimal(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

/// An entity's integer where the codec takes an int: out of range reads as
/// 0, which no order or channel uses (so it falls back as any invalid value).
int narrowed(qint64 value)
{
    // The range is tested before the cast, so a large value cannot wrap into a valid one:
    // 4294967297 cut to 32 bits would read as order 1.
    return value >= 0 && value <= 0xFFFF ? int(value) : 0;
}

void checkSlot(int slot)
{
    // A slot travels as two bytes. This limit lets the callers write slot >> 8 without a mask.
    if (slot < 0 || slot > 0xFFFF)
        throw std::invalid_argument("Memory slot " + std::to_string(slot) + " is outside 0-65535");
}
} // namespace

// Searches the table that keyCodeOfOrder indexes, so both directions follow one pairing. Key code
// 0, the result of a record without a key, matches no entry.
std::optional<int> RemoteCodec::orderOfKeyCode(int keyCode)
{
    for (int i = 0; i < 4; ++i) {
        if (kKeyCodes[i] == keyCode)
            return i + 1;
    }
    return std::nullopt;
}

std::optional<int> RemoteCodec::keyCodeOfOrder(int order)
{
    // Guards the table index below: orders 1-4 become indexes 0-3.
    if (order < 1 || order > 4)
        return std::nullopt;
    return kKeyCodes[order - 1];
}

DecodedRemote RemoteCodec::decodeMemoryRecord(const DeviceBytes &record)
{
    checkFormat(record, kRecordSize, "Memory record");
    DecodedRemote out;
    // Low byte first: bytes 2-4 holding 0x56, 0x34, 0x12 give 0x123456. The slot in bytes 0-1 is
    // not decoded.
    out.code = record.at(2) | record.at(3) << 8 | qint64(record.at(4)) << 16;
    out.counter = record.at(7) | record.at(8) << 8;
    // Listed in channel order, so the index plus 1 is the channel. With byte 5 = 0x00 and byte 6 =
    // 0x20 the third nibble is set: key code 2, channel 3, and so order 3.
    const int nibbles[4] = {record.at(5) >> 4, record.at(5) & 0xF, record.at(6) >> 4, record.at(6) & 0xF};
    for (int i = 0; i < 4; ++i) {
        if (nibbles[i] != 0) {
            out.keyCode = nibbles[i];
            out.channel = i + 1;
            break;
        }
    }
    // Key code 0 or 5-15 gives order -1 here, where a live frame with such a key code throws.
    out.order = orderOfKeyCode(out.keyCode).value_or(-1);
    return out;
}

DecodedRemote RemoteCodec::decodeLiveFrame(const DeviceBytes &frame)
{
    checkFormat(frame, kLiveFrameSize, "Live remote frame");
    DecodedRemote out;
    // A live frame carries no slot, so the code starts at byte 0, and the key code has a whole
    // byte to itself.
    out.code = frame.at(0) | frame.at(1) << 8 | qint64(frame.at(2)) << 16;
    out.keyCode = frame.at(3);
    out.counter = frame.at(4) | frame.at(5) << 8;
    const std::optional<int> order = orderOfKeyCode(out.keyCode);
    if (!order)
        throw std::invalid_argument("Live remote frame: key code " + std::to_string(out.keyCode)
                                    + " names no button");
    out.order = *order;
    // Replaces the struct's initial channel 1, so an unknown channel is not taken for a real one.
    // parseRemoteData fills in the user's default.
    out.channel = -1;
    return out;
}

qint64 RemoteCodec::parseCode(const QString &code)
{
    const std::optional<qint64> value = parseDecimal(code);
    if (!value)
        throw std::invalid_argument("Remote code is not a valid integer");
    if (*value < 0)
        throw std::invalid_argument("Remote code is negative");
    // The value is returned whole and cut later by the encoders: 16777217 (0x1000001) is written
    // as code 1.
    if (*value > kMaxCode)
        qCWarning(lcBle) << "Remote code" << *value << "is wider than 24 bits; its low three bytes are written";
    return *value;
}

DeviceBytes RemoteCodec::encodeRecord(int slot, const QString &code, const std::optional<QString> &counter,
                                      const std::optional<RemoteButtonValue> &firstButton,
                                      std::optional<int> defaultOrder, std::optional<int> defaultChannel)
{
    checkSlot(slot);
    const qint64 c = parseCode(code);
    qint64 n = 0;
    if (counter) {
        // Text that is no number counts as 0, like an absent counter, but a number out of range,
        // such as 70000, throws.
        n = parseDecimal(*counter).value_or(0);
        if (n < 0 || n > 0xFFFF)
            throw std::invalid_argument("Remote counter " + std::to_string(n) + " is outside 0-65535");
    }

    int key = 4;
    int channel = 1;
    // Order and channel are taken as a pair: a button with a valid order brings its own channel
    // too, and defaultChannel is not consulted even if that channel is outside 1-4.
    if (firstButton && keyCodeOfOrder(firstButton->order)) {
        key = *keyCodeOfOrder(firstButton->order);
        channel = firstButton->channel;
    } else {
        // A missing default order becomes 0, which has no key code, so it ends at key code 4 just
        // as a default outside 1-4 does.
        key = keyCodeOfOrder(defaultOrder.value_or(0)).value_or(4);
        channel = defaultChannel.value_or(1);
    }

    int b5 = 0;
    int b6 = 0;
    // The inverse of the nibble scan in decodeMemoryRecord: key code 2 on channel 3 gives b5 =
    // 0x00 and b6 = 0x20.
    switch (channel) {
    case 2:
        b5 = key;
        break;
    case 3:
        b6 = key << 4;
        break;
    case 4:
        b6 = key;
        break;
    default: // channel 1, and any channel a receiver does not have
        b5 = key << 4;
        break;
    }
    // Same layout as decodeMemoryRecord reads, low bytes first: slot 300 becomes 0x2C, 0x01. The
    // high bytes of slot and counter need no mask, as both were limited to 65535 above.
    return {slot & 0xFF,
            slot >> 8,
            int(c & 0xFF),
            int((c >> 8) & 0xFF),
            int((c >> 16) & 0xFF),
            b5,
            b6,
            int(n & 0xFF),
            int(n >> 8)};
}

DeviceBytes RemoteCodec::emptyRecord(int slot)
{
    checkSlot(slot);
    return {slot & 0xFF, slot >> 8, 0, 0, 0, 0, 0, 0, 0};
}

DeviceBytes RemoteCodec::getRemoteIndex(int slot)
{
    checkSlot(slot);
    return {slot & 0xFF, slot >> 8};
}

bool RemoteCodec::isEmptyData(const DeviceBytes &record)
{
    checkFormat(record, kRecordSize, "Memory record");
    // The code bytes alone decide; key and counter may hold anything. A record encoded with code 0
    // therefore counts as empty.
    return record.at(2) == 0 && record.at(3) == 0 && record.at(4) == 0;
}

DeviceBytes RemoteCodec::encodeVirtualRemoteCode(const QString &code)
{
    const qint64 c = parseCode(code);
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

QCoro::Task<Remote> RemoteCodec::parseRemoteData(DeviceBytes bytes, bool fromMemory, bool skipDefaults) const
{
    // This is a coroutine, so the exception reaches the caller when it awaits the task.
    if (fromMemory != skipDefaults)
        throw std::invalid_argument("A memory record is parsed without defaults and a live frame with them");
    DecodedRemote decoded;
    if (fromMemory) {
        decoded = decodeMemoryRecord(bytes);
    } else {
        decoded = decodeLiveFrame(bytes);
        // Asked for after the decoding, so a malformed frame throws without reading the settings.
        const QMap<int, int> channels = co_await m_defaultChannels();
        decoded.channel = channels.value(decoded.order, -1);
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString code = QString::number(decoded.code);
    co_return Remote(std::nullopt, code, code, QString::number(decoded.counter), RemoteType::physical,
                     QList<RemoteButton>{RemoteButton(std::nullopt, decoded.order, decoded.channel, now, now)}, now,
                     now);
}

DeviceBytes RemoteCodec::encodeRemoteData(int slot, const Remote &remote, std::optional<int> defaultOrder,
                                          std::optional<int> defaultChannel) const
{
    std::optional<RemoteButtonValue> first;
    // A record holds one button, so the first stands for the remote. With no buttons, `first`
    // stays empty and encodeRecord turns to the defaults.
    if (remote.remoteButtons() && !remote.remoteButtons()->isEmpty()) {
        const RemoteButton &button = remote.remoteButtons()->first();
        first = RemoteButtonValue{narrowed(button.order()), narrowed(button.channel())};
    }
    return encodeRecord(slot, remote.code(), remote.counter(), first, defaultOrder, defaultChannel);
}

QCoro::Task<Remote> RemoteCodec::enrichRemote(Remote remote) const
{
    if (!m_lookup)
        co_return remote;
    std::optional<Remote> stored;
    try {
        stored.emplace(co_await m_lookup(remote.code()));
    } catch (...) {
        // None stored, or the lookup failed: the parsed remote stands.
    }
    if (!stored)
        co_return remote;

    // The parsed buttons stay in front, because encodeRemoteData writes the first one.
    QList<RemoteButton> buttons = remote.remoteButtons().value_or(QList<RemoteButton>());
    QList<qint64> orders;
    for (const RemoteButton &b : buttons)
        orders.append(b.order());
    // A remote kept in several memories has a button of an order per memory:
    // each order is taken once.
    for (const RemoteButton &b : stored->remoteButtons().value_or(QList<RemoteButton>())) {
        // With order 1 parsed and orders 1, 2, 2, 3 stored, the first 2 and the 3 are added; the
        // second 2 is already in `orders` by then.
        if (!orders.contains(b.order())) {
            orders.append(b.order());
            buttons.append(b);
        }
    }
    // Code and counter are not among the changes, so they are left as the parsed remote has them.
    Remote::Changes changes;
    changes.id = stored->id();
    changes.name = stored->name();
    changes.type = stored->type();
    changes.createdAt = stored->createdAt();
    changes.remoteButtons = std::optional<QList<RemoteButton>>(buttons);
    changes.updatedAt = QDateTime::currentDateTimeUtc();
    co_return remote.copyWith(changes);
}
