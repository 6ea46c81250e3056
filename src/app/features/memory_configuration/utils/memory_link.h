// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/utils/device_link.h"
#include "core/utils/hex_utils.h"
#include "services/bluetooth_service/bluetooth_strategy.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

using Enums::ConnectionType;

/// What a write-back sends: one record per slot of the memory type, the
/// password when the lock choice changed (empty on an unlock) and the lock.
struct MemoryImage {
    QList<DeviceBytes> records;
    std::optional<QString> password;
    bool locked = false;
};

/// Answer times of the memory link; tests shorten them.
struct MemoryLinkTimings {
    /// One memory slot read or written over Bluetooth.
    std::chrono::milliseconds slotAckTimeout{10000};
    /// A virtual remote link.
    std::chrono::milliseconds linkAckTimeout{30000};
};

/// One receiver memory as the memory workflow reaches it, over Bluetooth LE
/// or through the backend's relay (listening and linking: Bluetooth only).
/// The services are looked up at each call. Every Bluetooth sequence of more
/// than one step runs in one BluetoothSession, which closes the link after
/// it, after a failure too.
///
/// Failures: BluetoothOperationFailure / BluetoothNotAvailableFailure on the
/// Bluetooth path; HttpClientError and JsonFormatError on the relay path.
class MemoryLink : public TimedDeviceLink<MemoryLinkTimings> {
public:
    using TimedDeviceLink::TimedDeviceLink;

    /// The memory-type block (eeType, "get_eeprom_rc").
    QCoro::Task<DeviceBytes> readMemoryType() const;
    /// The memory password as the receiver keeps it (eePassword, "get_rc_password").
    QCoro::Task<DeviceBytes> readPassword() const;
    /// Every slot record, in slot order. `onSize(count)` once the memory
    /// type is known, `onRead(done)` after each record.
    QCoro::Task<QList<DeviceBytes>> readRecords(std::function<void(int count)> onSize,
                                                std::function<void(int done)> onRead) const;
    /// Writes every record of `image` (a refused slot is not counted and the
    /// next ones are still written; `onAcknowledged` per acknowledged one),
    /// fails unless all were acknowledged, then writes the password (when
    /// the image has one) and the lock.
    QCoro::Task<void> write(const MemoryImage &image, std::function<void()> onAcknowledged) const;
    /// Writes a virtual remote's code (rcSubstitution) and checks the answer.
    QCoro::Task<void> linkVirtualRemote(DeviceBytes code) const;

    /// The receiver's live remote frames (rcTransmission): connects and
    /// switches the notifications on; the link stays open until a stop.
    QCoro::Task<NotificationStreamPtr> listen() const;
    /// Ends a listen: `frames` goes with the link, the notifications go off
    /// and the link is closed (also when switching them off fails).
    QCoro::Task<void> stopListening(QMetaObject::Connection frames) const;
    /// The same, best effort: a failure is logged, never passed on.
    QCoro::Task<void> stopListeningQuietly() const;
};
