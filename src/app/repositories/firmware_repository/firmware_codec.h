// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/hex_utils.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <stdexcept>

/// The firmware file cannot be used: missing, outside the firmware folder,
/// or unreadable.
class FirmwareFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The firmware file is not a well-formed Intel HEX text. Where the person
/// can act on the reason (a line that is no record, records that overlap),
/// it comes with a translation key and its named arguments as well.
class FirmwareFormatError : public std::runtime_error {
public:
    explicit FirmwareFormatError(const std::string &what, QString textKey = {}, QVariantMap textArguments = {})
        : std::runtime_error(what)
        , m_textKey(std::move(textKey))
        , m_textArguments(std::move(textArguments))
    {
    }

    /// Empty when the reason has no text of its own.
    [[nodiscard]] const QString &textKey() const { return m_textKey; }
    [[nodiscard]] const QVariantMap &textArguments() const { return m_textArguments; }

    /// `failure` (a CustomException) with this reason as its detail, where
    /// the reason has a text of its own.
    template <typename Failure>
    [[nodiscard]] Failure toldIn(Failure failure) const
    {
        if (!m_textKey.isEmpty())
            failure.setDetail(m_textKey, m_textArguments);
        return failure;
    }

private:
    QString m_textKey;
    QVariantMap m_textArguments;
};

/// Reads Intel HEX firmware files into the units sent to a board, and the
/// firmware name a board stores (16 bytes). Stateless apart from the folder
/// it reads from.
class FirmwareCodec {
public:
    static constexpr int kNameLength = 16;

    /// Files are read below `firmwareRoot`; empty means the "firmware" folder
    /// of the application data folder (AppFolders).
    explicit FirmwareCodec(QString firmwareRoot = {});

    [[nodiscard]] QString firmwareRoot() const;

    /// The upload units of the file at `path` (relative to the firmware
    /// folder): its record lines, or with `linesPerItem` > 1 groups of that
    /// many lines joined by CR LF. Throws FirmwareFileError for a missing file
    /// ("Firmware file not found at path: <full path>"), a path that leaves
    /// the firmware folder or malformed UTF-8, FirmwareFormatError for a bad
    /// Intel HEX text.
    QCoro::Task<QStringList> getFirmwareData(QString path, int linesPerItem = 1) const;

    /// The checks and grouping of getFirmwareData on a file's content. Blank
    /// lines are skipped, and so is one end-of-file character (Ctrl-Z) that
    /// old tools put after the last line; any other line must be a record
    /// (begin with ':'). Every record must carry a valid length, type (00-05)
    /// and checksum; an extended address record (02, 04) and a start-address
    /// record (03, 05) have the address field 0000; at most one start-address
    /// record; the
    /// end-of-file record must come last and at least one data record before
    /// it; no two data records may cover the same address (extended segment
    /// and linear addresses applied).
    static QStringList parseFirmwareText(const QByteArray &content, int linesPerItem = 1);
    /// `lines` in groups of `linesPerItem`, each joined by CR LF (the lines
    /// themselves for one or less).
    static QStringList groupLines(const QStringList &lines, int linesPerItem);

    /// The name from fwName bytes (or the codes of the relay's "Name" text):
    /// printable ASCII kept, then trimmed. Never throws.
    static QString decodeFirmwareName(const DeviceBytes &bytes);
    static QString decodeFirmwareName(const QString &relayName);
    /// The name a board reports after `path` was uploaded: the base name
    /// without its extension, cut to 16 characters, as decodeFirmwareName
    /// reads back encodeFirmwareName of it.
    static QString firmwareNameOfFile(const QString &path);
    /// 16 bytes: the first 16 characters of `name` (a character outside
    /// printable ASCII becomes '_'), zero padded.
    static DeviceBytes encodeFirmwareName(const QString &name);
    /// 16 zero bytes, written before an upload.
    static DeviceBytes clearedFirmwareName();
    /// The bytes of one record line as written to fwLoad.
    static DeviceBytes recordBytes(const QString &line);
    /// The start command written to fwStart.
    static DeviceBytes startCommand();

private:
    QString m_root;
};
