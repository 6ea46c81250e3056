// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Intel HEX firmware files: any text either gives well-formed records or a
// clear error.
#include "repositories/firmware_repository/firmware_codec.h"
#include "fuzz_support.h"

#include <exception>

// Feeds one input to the firmware text parser and then to the name codec: the first byte sets the
// grouping, the rest serves both as file text and as raw name bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int linesPerItem = data[0] % 10;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const QStringList units = FirmwareCodec::parseFirmwareText(text, linesPerItem);
        // Text without records has to be refused by an exception, not by an empty list. FUZZ_CHECK
        // aborts, so the catch below can't hide a failure.
        FUZZ_CHECK(!units.isEmpty());
        for (const QString &unit : units) {
            FUZZ_CHECK(unit.startsWith(QLatin1Char(':')));
            const QStringList lines = unit.split(QStringLiteral("\r\n"));
            // A grouping of 0 still allows one line per unit.
            FUZZ_CHECK(lines.size() <= std::max(1, linesPerItem));
            for (const QString &line : lines) {
                FUZZ_CHECK(line.startsWith(QLatin1Char(':')));
                // One value per character, the colon included, not one per hex pair.
                FUZZ_CHECK(FirmwareCodec::recordBytes(line).size() == line.size());
            }
        }
    } catch (const std::exception &) {
    }
    // Outside the try: decoding a name must not throw, whatever the bytes.
    const QString name = FirmwareCodec::decodeFirmwareName(HexUtils::fromByteArray(text));
    // Cut first, then trimmed: 15 letters, a space and more text come back as the 15 letters.
    FUZZ_CHECK(FirmwareCodec::decodeFirmwareName(FirmwareCodec::encodeFirmwareName(name)) == name.left(16).trimmed());
    return 0;
}
