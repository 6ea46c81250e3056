// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Live remote frames (rcTransmission notifications) and virtual-remote links.
#include "features/memory_configuration/utils/remote_codec.h"
#include "fuzz_support.h"

#include <exception>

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
    try {
        const DecodedRemote frame = RemoteCodec::decodeLiveFrame(bytes);
        FUZZ_CHECK(bytes.size() == RemoteCodec::kLiveFrameSize);
        FUZZ_CHECK(frame.order >= 1 && frame.order <= 4);
        FUZZ_CHECK(RemoteCodec::keyCodeOfOrder(frame.order) == frame.keyCode);
        const DeviceBytes link = RemoteCodec::encodeVirtualRemoteCode(QString::number(frame.code));
        FUZZ_CHECK(link == bytes.mid(0, 3));
    } catch (const std::exception &) {
    }
    // Codes as texts: only decimal integers are taken, never truncated below 24 bits.
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const DeviceBytes link = RemoteCodec::encodeVirtualRemoteCode(text);
        FUZZ_CHECK(link.size() == 3);
        for (const int b : link)
            FUZZ_CHECK(b >= 0 && b <= 255);
    } catch (const std::exception &) {
    }
    return 0;
}
