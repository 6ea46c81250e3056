// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/utils/memory_codec.h"

#include "features/memory_configuration/utils/remote_codec.h"
#include "models/bluetooth/bluetooth_failures.h"
#include "models/bluetooth/eeprom.h"

#include <stdexcept>

namespace {
// Translates between raw receiver bytes and the capacity, version, password and lock values, with
// no state between calls. The readers differ in how they treat odd input: an unknown capacity
// becomes 0, an unreadable password becomes absent, and a bad lock byte throws. Password reading
// and writing share the length and character rule below, so a non-empty password that encodes also
// parses back.
constexpr int kPasswordLength = 6;

bool isAsciiAlphanumeric(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

int MemoryCodec::parseSize(const DeviceBytes &block) const
{
    switch (Eeprom(block).bytes().at(0)) {
    case 1:
        return 30;
    case 8:
        return 120;
    case 16:
        return 250;
    case 64:
        return 1000;
    // An unknown code gives no slots, so MemoryLink::readRecords() then reads no record.
    default:
        return 0;
    }
}

bool MemoryCodec::isV6Plus(const DeviceBytes &block) const
{
    return Eeprom(block).bytes().at(2) == 1;
}

bool MemoryCodec::isEmpty(const QList<DeviceBytes> &records) const
{
    // Stops at the first used slot; records after it are not looked at, so a malformed one there
    // does not throw.
    for (const DeviceBytes &record : records) {
        if (!RemoteCodec::isEmptyData(record))
            return false;
    }
    return true;
}

std::optional<QString> MemoryCodec::parsePassword(const DeviceBytes &bytes) const
{
    // Bytes after the sixth are ignored, so a longer block is fine; a shorter one holds no
    // password.
    if (bytes.size() < kPasswordLength)
        return std::nullopt;
    QString text;
    for (qsizetype i = 0; i < kPasswordLength; ++i) {
        if (!isAsciiAlphanumeric(bytes.at(i)))
            return std::nullopt;
        text.append(QChar(bytes.at(i)));
    }
    return text;
}

DeviceBytes MemoryCodec::encodePassword(const QString &password) const
{
    // This form is eight bytes long, against six for a real password. parsePassword() reads it
    // back as absent, since 255 is no letter or digit.
    if (password.isEmpty())
        return {255, 255, 255, 255, 255, 255, 255, 0};
    bool valid = password.size() == kPasswordLength;
    // A wrong length skips the loop. The full UTF-16 unit is compared, so letters outside ASCII
    // are refused instead of being cut down to a byte.
    for (qsizetype i = 0; valid && i < password.size(); ++i)
        valid = isAsciiAlphanumeric(password.at(i).unicode());
    if (!valid)
        throw std::invalid_argument("A memory password is six ASCII letters or digits");
    return HexUtils::codesOf(password);
}

DeviceBytes MemoryCodec::encodeLock(bool locked) const
{
    return {locked ? 1 : 0};
}

bool MemoryCodec::parseLock(const DeviceBytes &bytes) const
{
    // A value such as 2 throws instead of passing for locked or unlocked.
    if (bytes.isEmpty() || (bytes.at(0) != 0 && bytes.at(0) != 1))
        throw BluetoothOperationFailure(QStringLiteral("Memory lock byte is missing or not 0 or 1"));
    return bytes.at(0) == 1;
}
