// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The memory-type block (eeType, relay "EEprom"), the memory password and
// the lock byte.
#include "features/control_boards_configuration/utils/board_password_codec.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "fuzz_support.h"
#include "models/bluetooth/eeprom.h"

#include <exception>

// Runs arbitrary integer lists through the decoders of the memory-type block, the memory password,
// the lock value and the board password, and checks what they return. The input's first byte
// decides how the rest becomes the list that all four read. A thrown std::exception counts as a
// refusal, except for the memory password, where an empty optional does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int mode = in.byte();
    DeviceBytes bytes;
    if (mode & 1) {
        while (!in.empty())
            bytes.append(in.number());
    } else {
        bytes = in.rest();
    }
    const MemoryCodec codec;
    try {
        const Eeprom eeprom(bytes);
        const int slots = codec.parseSize(bytes);
        FUZZ_CHECK(slots == 0 || slots == 30 || slots == 120 || slots == 250 || slots == 1000);
        FUZZ_CHECK(!(eeprom.isBoardConnected() && eeprom.isSMConnected()));
        (void)codec.isV6Plus(bytes);
    } catch (const std::exception &) {
        // Refusal is allowed only for fewer than three values or one outside 0 to 255: 0, 255, 7
        // must decode, while 0, 256, 7 may throw.
        FUZZ_CHECK(bytes.size() < 3 || !std::all_of(bytes.begin(), bytes.end(), [](int b) { return b >= 0 && b <= 255; }));
    }
    const std::optional<QString> password = codec.parsePassword(bytes);
    if (password) {
        FUZZ_CHECK(password->size() == 6);
        FUZZ_CHECK(codec.encodePassword(*password) == bytes.mid(0, 6));
    }
    try {
        (void)codec.parseLock(bytes);
    } catch (const std::exception &) {
    }
    try {
        const QString board = BoardPasswordCodec::decode(bytes);
        FUZZ_CHECK(board.size() == bytes.size());
    } catch (const std::exception &) {
    }
    return 0;
}
