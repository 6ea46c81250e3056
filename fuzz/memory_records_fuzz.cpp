// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Memory records (eeRead notifications, relay "RC") and their re-encoding.
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "fuzz_support.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int mode = in.byte();
    DeviceBytes bytes;
    // Relay lists may hold any integer; the radio gives bytes.
    if (mode & 1) {
        while (!in.empty())
            bytes.append(in.number());
    } else {
        bytes = in.rest();
    }

    std::optional<DecodedRemote> remote;
    try {
        remote = RemoteCodec::decodeMemoryRecord(bytes);
    } catch (const std::exception &) {
    }
    bool empty = false;
    bool emptyKnown = false;
    try {
        empty = RemoteCodec::isEmptyData(bytes);
        emptyKnown = true;
    } catch (const std::exception &) {
    }
    FUZZ_CHECK(remote.has_value() == emptyKnown);
    if (remote) {
        FUZZ_CHECK(bytes.size() == RemoteCodec::kRecordSize);
        FUZZ_CHECK(remote->code >= 0 && remote->code <= 0xFFFFFF);
        FUZZ_CHECK(remote->counter >= 0 && remote->counter <= 0xFFFF);
        FUZZ_CHECK(remote->channel >= 1 && remote->channel <= 4);
        FUZZ_CHECK(empty == (remote->code == 0));
        if (remote->order != -1) {
            // Written back, the record reads as the same remote.
            const int slot = bytes.at(0) | bytes.at(1) << 8;
            const DeviceBytes again = RemoteCodec::encodeRecord(
                slot, QString::number(remote->code), QString::number(remote->counter),
                RemoteButtonValue{remote->order, remote->channel}, std::nullopt, std::nullopt);
            const DecodedRemote back = RemoteCodec::decodeMemoryRecord(again);
            FUZZ_CHECK(back == *remote);
            FUZZ_CHECK(again.mid(0, 2) == bytes.mid(0, 2));
        }
    }
    // A list of records: chunks of nine.
    QList<DeviceBytes> records;
    for (qsizetype i = 0; i < bytes.size(); i += RemoteCodec::kRecordSize)
        records.append(bytes.mid(i, RemoteCodec::kRecordSize));
    try {
        (void)MemoryCodec().isEmpty(records);
    } catch (const std::exception &) {
    }
    return 0;
}
