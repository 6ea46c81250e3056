// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLockFile>
#include <QString>

/// One running program per profile. Two sessions of one user (each with its
/// own runtime folder, so that a later start cannot hand its links to the
/// first) would otherwise both work on the same database and files. The
/// lock is a file in the profile's data folder, held for the life of the
/// program; the lock of a program that was killed is taken over.
class ProfileLock {
public:
    static inline const QString kFileName = QStringLiteral("orvapp.lock");

    /// Tries once to take the lock of the profile whose data folder is
    /// `dataFolder`.
    explicit ProfileLock(const QString &dataFolder);
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;

    /// Another running program holds it: this one must change nothing.
    [[nodiscard]] bool heldByAnother() const { return m_heldByAnother; }
    /// This program holds it (false as well when the folder cannot be
    /// written: the program then goes on and names that failure itself).
    [[nodiscard]] bool held() const { return m_file.isLocked(); }

private:
    QLockFile m_file;
    bool m_heldByAnother = false;
};
