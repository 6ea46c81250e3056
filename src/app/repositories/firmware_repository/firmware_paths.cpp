// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/firmware_repository/firmware_paths.h"

#include "core/di/service_container.h"
#include "core/exceptions/custom_exception.h"
#include "core/storage/app_folders.h"

#include <QDir>
#include <QFileInfo>

namespace FirmwarePaths {

namespace {

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw FirmwareDownloadFailure(QStringLiteral("Refused firmware path \"") + path + QStringLiteral("\": ") + why);
}

bool inside(const QString &canonical, const QString &root)
{
    return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
}

} // namespace

QString documentsFolder()
{
    ServiceContainer &container = ServiceContainer::instance();
    if (container.isRegistered<DocumentsFolder>())
        return container.get<DocumentsFolder>().path;
    return AppFolders::dataFolder();
}

QString firmwareFolder()
{
    return documentsFolder() + QStringLiteral("/firmware");
}

QString resolve(const QString &path)
{
    if (path.isEmpty())
        refuse(path, QStringLiteral("empty"));
    // A file system call would end the path at a NUL: what is checked here
    // would not be what is opened.
    if (path.contains(QChar(0)))
        refuse(path, QStringLiteral("holds a NUL character"));
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(path)
        || (path.size() >= 2 && path.at(1) == QLatin1Char(':')))
        refuse(path, QStringLiteral("not a relative path"));
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QStringLiteral(".") || segment == QStringLiteral(".."))
            refuse(path, QStringLiteral("empty, \".\" or \"..\" segment"));
    }

    const QString root = firmwareFolder();
    const QString canonicalRoot = QFileInfo(root).exists() ? QFileInfo(root).canonicalFilePath() : QDir::cleanPath(root);
    // Every existing step of the way, links followed, must stay inside.
    QString current = root;
    bool existing = true;
    for (const QString &segment : segments) {
        current += QLatin1Char('/') + segment;
        if (!existing)
            continue; // below a missing folder nothing can be a link yet
        const QFileInfo info(current);
        if (info.isSymLink()) {
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !inside(target, canonicalRoot))
                refuse(path, QStringLiteral("leads outside the firmware folder"));
        } else if (!info.exists()) {
            existing = false;
        }
    }
    return current;
}

QString relativeToDocuments(const QString &path)
{
    return QStringLiteral("firmware") + QDir::separator() + path;
}

} // namespace FirmwarePaths
