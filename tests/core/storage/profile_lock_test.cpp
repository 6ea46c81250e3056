// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/profile_lock.h"
#include "support/read_only_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One holder per profile: a second one finds it held as long as the first
// lives, and takes it once the first has let go.
TEST(ProfileLock, SecondHolderFindsItHeldUntilTheFirstLetsGo)
{
    QTemporaryDir folder;
    auto first = std::make_unique<ProfileLock>(folder.path());
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(first->heldByAnother());
    {
        const ProfileLock second(folder.path());
        EXPECT_TRUE(second.heldByAnother());
        EXPECT_FALSE(second.held());
    }
    first.reset();
    const ProfileLock third(folder.path());
    EXPECT_TRUE(third.held());
}

// A folder that cannot be written (the data folder, and the one it lies in)
// is not another program: the start goes on, and the database names that
// failure.
TEST(ProfileLock, FolderThatCannotBeWrittenIsNotAnotherProgram)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("OrvApp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ReadOnlyFolder readOnly(home.path());
    if (!readOnly.active())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const ProfileLock lock(folder);
    EXPECT_FALSE(lock.heldByAnother());
    EXPECT_FALSE(lock.held());
}

// The data folder removed while the program runs (by the person, or by a
// tool that cleans folders up), and made again or not: a later start on the
// same profile still finds it held, as long as the first program runs.
TEST(ProfileLock, DataFolderRemovedLeavesTheProfileHeld)
{
    for (const bool madeAgain : {false, true}) {
        SCOPED_TRACE(madeAgain ? "made again" : "gone");
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("OrvApp"));
        ASSERT_TRUE(QDir().mkpath(folder));
        auto first = std::make_unique<ProfileLock>(folder);
        ASSERT_TRUE(first->held());
        ASSERT_TRUE(QDir(folder).removeRecursively());
        if (madeAgain) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        {
            const ProfileLock second(folder);
            EXPECT_TRUE(second.heldByAnother());
            EXPECT_FALSE(second.held());
        }
        first.reset();
        QDir().mkpath(folder);
        const ProfileLock third(folder);
        EXPECT_TRUE(third.held());
        EXPECT_FALSE(third.heldByAnother());
    }
}

} // namespace
