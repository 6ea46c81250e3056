// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"

#include <QString>

/// What every workflow's link to a board holds (BoardLink, FirmwareLink,
/// MemoryLink): how the board is reached and which one it is.
class DeviceLink {
public:
    /// `deviceId`: the Bluetooth device id, or the board or gateway id the
    /// relay topics carry.
    DeviceLink(Enums::ConnectionType type, QString deviceId)
        : m_type(type)
        , m_deviceId(std::move(deviceId))
    {
    }

    [[nodiscard]] bool isBluetooth() const { return m_type == Enums::ConnectionType::bluetooth; }
    [[nodiscard]] Enums::ConnectionType type() const { return m_type; }
    [[nodiscard]] const QString &deviceId() const { return m_deviceId; }

protected:
    Enums::ConnectionType m_type;
    QString m_deviceId;
};

/// A DeviceLink that waits for the board's answers: `Timings` holds its
/// answer times (a struct of durations with defaults; tests shorten them).
template <typename Timings>
class TimedDeviceLink : public DeviceLink {
public:
    TimedDeviceLink(Enums::ConnectionType type, QString deviceId, Timings timings = {})
        : DeviceLink(type, std::move(deviceId))
        , m_timings(timings)
    {
    }

    [[nodiscard]] const Timings &timings() const { return m_timings; }

protected:
    Timings m_timings;
};
