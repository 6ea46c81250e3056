// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/app_folders.h"

#include "core/utils/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace AppFolders {

QString dataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        throw std::runtime_error("The platform gives no application data folder");

    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFileInfo info(folder);
    if (!info.exists()) {
        // Made with its final permissions: there is no moment in which others
        // could open it.
        if (!QDir().mkpath(info.absolutePath()) || !QDir().mkdir(folder, ownerOnly))
            qCWarning(lcCore).noquote() << "Could not create the application data folder" << folder;
    } else if ((info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != ownerOnly) {
        // A folder made by an older version (or by hand) open to others.
        if (!QFile::setPermissions(folder, ownerOnly))
            qCWarning(lcCore).noquote() << "Could not restrict the application data folder" << folder;
    }
    return folder;
}

} // namespace AppFolders
