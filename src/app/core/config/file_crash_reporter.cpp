// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/config/file_crash_reporter.h"

#include "core/storage/app_folders.h"
#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Breadcrumbs and the user id gather in memory until an error is recorded, which appends them with
// it to the file as one line. initialize() has to come first where the folder may not exist,
// because opening a file for appending creates the file but not its folder. A record empties the
// breadcrumbs, while the user id stays until it is replaced.
constexpr int kMaxBreadcrumbs = 64;
}

FileCrashReporter::FileCrashReporter(QString filePath)
    : m_filePath(filePath.isEmpty() ? defaultFilePath() : std::move(filePath))
{
}

QString FileCrashReporter::defaultFilePath()
{
    return QDir(AppFolders::dataFolder()).filePath(QStringLiteral("crash-reports.jsonl"));
}

void FileCrashReporter::initialize()
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
}

void FileCrashReporter::recordError(const Report &report)
{
    OrderedJsonArray crumbs;
    for (const QString &c : std::as_const(m_breadcrumbs))
        crumbs.append(QJsonValue(c));
    OrderedJsonObject line;
    line.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
        .insert(QStringLiteral("fatal"), report.fatal)
        .insert(QStringLiteral("userId"), m_userId)
        .insert(QStringLiteral("reason"), report.reason)
        .insert(QStringLiteral("error"), report.error)
        .insert(QStringLiteral("stackTrace"), report.stackTrace)
        .insert(QStringLiteral("breadcrumbs"), crumbs);

    QFile file(m_filePath);
    if (file.open(QIODevice::Append | QIODevice::WriteOnly)) {
        // Set after the open, when the file is sure to exist: reports carry the user id, so only
        // the owner may read them.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(line.toJson() + '\n');
    }
    m_breadcrumbs.clear();
}

void FileCrashReporter::log(const QString &breadcrumb)
{
    m_breadcrumbs.append(breadcrumb);
    // The oldest go first: the 65th breadcrumb pushes out the first.
    while (m_breadcrumbs.size() > kMaxBreadcrumbs)
        m_breadcrumbs.removeFirst();
}

void FileCrashReporter::setUserIdentifier(const QString &id)
{
    m_userId = id;
}
