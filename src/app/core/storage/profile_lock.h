// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLockFile>
#include <QString>

/// One running program per profile. Two sessions of one user (each with its
/// own runtime folder, so that a later start cannot hand its links to the
/// first) would otherwise both work on the same database and files. The
/// profile is held by two lock files for the life of the program, and a
/// start that finds either held by a running program does not run:
/// - one beside the profile's data folder, named after it ("OrvApp.lock"
///   beside "OrvApp"): removing the data folder while the program runs
///   cannot take it, so a later start still finds the profile held;
/// - one in the data folder, where earlier versions of the program look.
/// The lock of a program that was killed is taken over.
class ProfileLock {
public:
    static inline const QString kFileName = QStringLiteral("orvapp.lock");

    /// Tries once to take the lock of the profile whose data folder is
    /// `dataFolder`.
    explicit ProfileLock(const QString &dataFolder);
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;

    /// The lock file beside the data folder `dataFolder`.
    static QString besidePath(const QString &dataFolder);

    /// Another running program holds it: this one must change nothing.
    [[nodiscard]] bool heldByAnother() const { return m_heldByAnother; }
    /// This program holds it (false when no lock file can be made: the
    /// program then goes on and names that failure itself).
    [[nodiscard]] bool held() const { return m_beside.isLocked() || m_inside.isLocked(); }

private:
    /// Takes `file`; false when another program holds it.
    bool take(QLockFile &file);

    QLockFile m_beside;
    QLockFile m_inside;
    bool m_heldByAnother = false;
};
