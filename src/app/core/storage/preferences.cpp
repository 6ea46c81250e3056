// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
#ifndef Q_OS_MACOS
constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
constexpr QFile::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFile::ExeOwner | QFile::ExeUser;

/// Makes the store's file before QSettings writes it, or tightens one left
/// readable: QSettings writes through a save file that keeps the existing
/// file's permissions, and would otherwise follow the umask (0644).
void makeOwnerOnly(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return; // QSettings reports the write failure itself
    QFile::setPermissions(info.absolutePath(), kOwnerOnlyFolder);
    if (!info.exists()) {
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
    }
    if (QFile::permissions(fileName) != kOwnerOnlyFile)
        QFile::setPermissions(fileName, kOwnerOnlyFile);
}
#endif
} // namespace

namespace Preferences {

std::unique_ptr<QSettings> open()
{
    const auto make = [] {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("OrvApp"),
                                           QStringLiteral("OrvApp"));
    };
#ifndef Q_OS_MACOS // the system's preferences daemon writes macOS's store, owner-only
    // The file is made before the store that reads it.
    makeOwnerOnly(make()->fileName());
#endif
    return make();
}

} // namespace Preferences
