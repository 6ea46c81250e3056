// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

/// A disk that fails on demand, under SQLite: while one exists, every
/// database file opened goes through it (it is SQLite's default file
/// system), and while it fails, every read and write of those files fails
/// with an I/O error, as a dying or unplugged disk's do. Connections opened
/// through it must be closed before it goes.
class FailingDisk {
public:
    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;

    void setFailing(bool failing);
    /// Called on SQLite's thread with the name of each file about to be
    /// deleted (a journal at the end of its transaction), before it is.
    void setBeforeDelete(std::function<void(const char *name)> hook);
};
