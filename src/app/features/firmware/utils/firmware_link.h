// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "core/utils/device_link.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

using Enums::ConnectionType;

class FirmwareCodec;

/// A firmware file read and checked for a board: every line a valid Intel
/// HEX record, at least one data record, checksums right, and every record
/// short enough for one Bluetooth write. Loading fails with
/// InvalidFirmwareFileFailure otherwise; nothing reaches a board before.
struct FirmwareImage {
    /// Relative to the firmware folder.
    QString path;
    /// The record lines, in file order, without line ends.
    QStringList lines;
    /// What the board is to hold once the file is uploaded: the first 16
    /// characters of the file's base name.
    QString boardName;

    /// Record lines per relayed command.
    static constexpr int kLinesPerRelayItem = 8;

    static QCoro::Task<FirmwareImage> load(const FirmwareCodec &codec, QString path);
    /// The lines in groups of `linesPerItem`, each joined by CR LF.
    [[nodiscard]] QStringList items(int linesPerItem) const;
};

/// Acknowledgement time-outs of the Bluetooth path; tests shorten them.
struct FirmwareLinkTimings {
    std::chrono::milliseconds lineAckTimeout{10000};
    std::chrono::milliseconds startAckTimeout{300000};
};

/// One board's firmware as a workflow reaches it, over Bluetooth LE or
/// through the backend's relay. The services are looked up at each call.
///
/// Uploads and starts hold the Bluetooth link for their whole sequence (one
/// BluetoothSession each), which closes it at the end, after a failure too.
class FirmwareLink : public TimedDeviceLink<FirmwareLinkTimings> {
public:
    using TimedDeviceLink::TimedDeviceLink;

    /// The name of the firmware the board runs (fwName, "get_firmware"),
    /// printable characters only, trimmed; empty for a cleared name.
    QCoro::Task<QString> readName() const;

    /// Called with the percentage of acknowledged records (or groups).
    using Progress = std::function<void(int percent)>;
    /// Sends every record of `image` and, once all were acknowledged, the
    /// new name. The old name is cleared right before the first record goes
    /// out; a failure after that leaves the board without name. A refused or
    /// missing acknowledgement stops the upload (BluetoothOperationFailure
    /// "Invalid ACK", or the time-out); no later record is sent.
    QCoro::Task<void> upload(const FirmwareImage &image, Progress progress) const;

    /// Tells the board to start the uploaded firmware and waits for its
    /// acknowledgement (300 s by default). Once the attempt has ended, well
    /// or not, the board's other workflows are told (BoardChanges): they
    /// read the board again rather than show what it ran before.
    QCoro::Task<void> start() const;

private:
    QCoro::Task<void> startOnce() const;
    QCoro::Task<void> uploadOverBluetooth(const FirmwareImage &image, Progress progress) const;
    QCoro::Task<void> uploadOverRelay(const FirmwareImage &image, Progress progress) const;
    QCoro::Task<void> startOverBluetooth() const;
};
