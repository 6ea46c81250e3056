// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/profile_lock.h"

#include "core/utils/logging.h"

#include <QDir>
#include <QFileInfo>

ProfileLock::ProfileLock(const QString &dataFolder)
    : m_beside(besidePath(dataFolder))
    , m_inside(QDir(dataFolder).filePath(kFileName))
{
    if (take(m_beside) && !take(m_inside))
        m_beside.unlock();
}

QString ProfileLock::besidePath(const QString &dataFolder)
{
    const QFileInfo folder(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()));
    return folder.absoluteDir().filePath(folder.fileName() + QStringLiteral(".lock"));
}

bool ProfileLock::take(QLockFile &file)
{
    // Never stale by age: a program that runs for days keeps its lock. One
    // whose process is gone (killed, crashed) is taken over.
    file.setStaleLockTime(0);
    if (file.tryLock(0))
        return true;
    if (file.error() == QLockFile::LockFailedError) {
        m_heldByAnother = true;
        return false;
    }
    qCWarning(lcCore).noquote() << "The profile's lock file cannot be made:" << file.fileName();
    return true;
}
