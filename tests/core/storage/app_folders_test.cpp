// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/localization/translation_cache_service.h"
#include "core/storage/preferences.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "core/config/file_crash_reporter.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/plugin_registrant.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Qt builds this path from the organisation and application names and does not create the folder.
QString dataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The slash added to the folder keeps out a sibling whose name begins alike: "/data/app2/x" is not
// inside "/data/app". The folder itself does not count as inside. Both paths are cleaned as text;
// symbolic links are not followed.
bool inside(const QString &path, const QString &folder)
{
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

// Runs the registration of this one plugin and of no other. A failed ASSERT returns from the
// helper alone, so the caller's own checks still run.
void registerPlatformDirectories()
{
    const auto plugins = PluginRegistrant::plugins();
    const auto dirs = std::find_if(plugins.begin(), plugins.end(),
                                   [](const PluginRegistrant::Plugin &p) { return p.name == "platform_directories"; });
    ASSERT_NE(dirs, plugins.end());
    dirs->registerWith();
}

// What the application keeps on disk lives in its own data folder, never in
// the user's Documents, where a file of the user's could be overwritten.
TEST(AppFolders, CacheFirmwareAndCrashReportsLiveInTheApplicationDataFolder)
{
    const QString data = dataLocation();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With an empty data path `inside` would look for no more than a leading slash, and every
    // absolute path would pass.
    ASSERT_FALSE(data.isEmpty());

    struct Case {
        const char *what;
        QString path;
    };
    const Case cases[] = {
        {"translation cache", TranslationCacheService::defaultFolder()},
        {"firmware read by the codec", FirmwareCodec().firmwareRoot()},
        {"firmware downloads", FirmwarePaths::firmwareFolder()},
        {"crash reports", FileCrashReporter::defaultFilePath()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(inside(c.path, data)) << c.path.toStdString();
        // Not implied by the check above: if the data folder itself lay under Documents, only this
        // one would fail.
        EXPECT_FALSE(inside(c.path, documents)) << c.path.toStdString();
    }
    EXPECT_EQ(QDir::cleanPath(TranslationCacheService::defaultFolder()), QDir::cleanPath(data + "/translations"));
    EXPECT_EQ(QDir::cleanPath(FirmwareCodec().firmwareRoot()), QDir::cleanPath(FirmwarePaths::firmwareFolder()));
}

TEST(AppFolders, TheDataFolderIsTheOwnersAlone)
{
    const QString data = dataLocation();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions any = ownerOnly | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;

    // Made at start, and a folder that an older version left open is closed.
    for (const bool existedOpen : {false, true}) {
        SCOPED_TRACE(existedOpen ? "existing folder open to all" : "no folder yet");
        // Both rounds begin without the folder, so the open permissions of the second come from
        // the lines below and not from an earlier test.
        QDir(data).removeRecursively();
        if (existedOpen) {
            ASSERT_TRUE(QDir().mkpath(data));
            ASSERT_TRUE(QFile::setPermissions(data, any));
        }
        registerPlatformDirectories();
        ASSERT_TRUE(QFileInfo(data).isDir());
        // QFileInfo also reports flags for the current user; the mask leaves owner, group and
        // others, so the result can be compared exactly.
        EXPECT_EQ(QFileInfo(data).permissions() & any, ownerOnly);
    }
}

// The preferences file holds a digest of the account's e-mail: like the data
// folder it is the owner's alone, new or left readable by an older version.
TEST(AppFolders, ThePreferencesFileIsTheOwnersAlone)
{
    const QFile::Permissions any = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QString file = Preferences::open()->fileName();
    for (const bool existedOpen : {false, true}) {
        SCOPED_TRACE(existedOpen ? "existing file open to all" : "no file yet");
        QFile::remove(file);
        if (existedOpen) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            // Owner may read and write, group and others may read: the state that the next open
            // has to narrow.
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        {
            auto preferences = Preferences::open();
            preferences->setValue(QStringLiteral("probe"), QStringLiteral("value"));
            // Writes the value out now, so that `status` can tell a failed write before the
            // permissions are looked at.
            preferences->sync();
            ASSERT_EQ(preferences->status(), QSettings::NoError);
        }
        // Read through a new object: closing the file to others must not cost its content.
        EXPECT_EQ(Preferences::open()->value(QStringLiteral("probe")).toString(), "value");
        EXPECT_EQ(QFileInfo(file).permissions() & any, QFile::ReadOwner | QFile::WriteOwner);
        // The folder keeps the execute flag that the file lacks, since a directory cannot be
        // entered without it.
        EXPECT_EQ(QFileInfo(QFileInfo(file).absolutePath()).permissions() & any,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The file lies in the shared settings location, not in a temporary folder, so the probe would
    // otherwise stay for later tests.
    Preferences::open()->remove(QStringLiteral("probe"));
}

} // namespace
