// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/profile_lock.h"

#include "core/utils/logging.h"

#include <QDir>

ProfileLock::ProfileLock(const QString &dataFolder)
    : m_file(QDir(dataFolder).filePath(kFileName))
{
    // Never stale by age: a program that runs for days keeps its lock. One
    // whose process is gone (killed, crashed) is taken over.
    m_file.setStaleLockTime(0);
    if (m_file.tryLock(0))
        return;
    if (m_file.error() == QLockFile::LockFailedError) {
        m_heldByAnother = true;
        return;
    }
    qCWarning(lcCore).noquote() << "The profile's lock file cannot be made in" << dataFolder;
}
