// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/entities/file_system_entry.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// A firmware file or folder as QML holds it: a row of the browser's list
/// and the `entry` argument of the download and upload routes. Equal when
/// the entries are (path and type).
struct FirmwareEntryValue {
    Q_GADGET
    QML_ANONYMOUS
    /// Relative to the firmware folder, "/" between segments.
    Q_PROPERTY(QString path READ path)
    /// The display name: the last segment, for a file without its extension.
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(bool directory READ isDirectory)
    /// A file recorded as downloaded (it has a local id).
    Q_PROPERTY(bool downloaded READ isDownloaded)
    /// Not made from an entry (a missing route argument).
    Q_PROPERTY(bool empty READ isEmpty)

public:
    FirmwareEntryValue() = default;
    explicit FirmwareEntryValue(const FileSystemEntry &entry)
        : m_entry(entry)
    {
    }

    [[nodiscard]] const std::optional<FileSystemEntry> &entry() const { return m_entry; }
    [[nodiscard]] QString path() const { return m_entry ? m_entry->path() : QString(); }
    [[nodiscard]] QString name() const { return m_entry ? m_entry->name() : QString(); }
    [[nodiscard]] bool isDirectory() const { return m_entry && m_entry->type() == FileSystemEntryType::directory; }
    [[nodiscard]] bool isDownloaded() const;
    [[nodiscard]] bool isEmpty() const { return !m_entry.has_value(); }

    /// The entry a route argument carries: a FirmwareEntryValue; nothing for
    /// anything else.
    static std::optional<FileSystemEntry> fromVariant(const QVariant &value);

    friend bool operator==(const FirmwareEntryValue &a, const FirmwareEntryValue &b) { return a.m_entry == b.m_entry; }

private:
    std::optional<FileSystemEntry> m_entry;
};
