// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

/// Makes an existing folder read-only for this process while it lives, the
/// superuser included (tests often run as root, whom a folder's mode does
/// not stop): by its mode for a plain user, by a read-only bind mount of the
/// folder onto itself for root. Files inside stay readable.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    /// The folder cannot be written now (false when it could not be made so).
    [[nodiscard]] bool active() const;
    /// Makes it writable again.
    void release();

private:
    QString m_path;
    bool m_mounted = false;
    bool m_chmodded = false;
};
