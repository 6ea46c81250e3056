// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small helpers shared by the fuzz targets.

#include "core/utils/hex_utils.h"

#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

/// Log lines of the code under test would only slow the fuzzer down.
inline const bool kFuzzQuietLogs = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return true;
}();

/// Stops the run with a message: a broken invariant is a finding.
#define FUZZ_CHECK(condition)                                                                           \
    do {                                                                                                \
        if (!(condition)) {                                                                             \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);     \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)

/// Reads the fuzzer's input from the front.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool empty() const { return m_pos >= m_size; }
    int byte()
    {
        return m_pos < m_size ? m_data[m_pos++] : 0;
    }
    /// A signed small number, sometimes outside every valid range.
    int number()
    {
        const int lo = byte();
        const int hi = byte();
        return static_cast<int16_t>(lo | hi << 8);
    }
    /// The rest of the input, as byte values.
    DeviceBytes rest()
    {
        DeviceBytes out;
        while (!empty())
            out.append(byte());
        return out;
    }
    /// The rest as comma-separated texts (any characters: hex digits of
    /// either case, but also anything else).
    QStringList restAsTexts()
    {
        const QByteArray raw(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(m_size - m_pos));
        m_pos = m_size;
        return QString::fromLatin1(raw).split(QLatin1Char(','));
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};
