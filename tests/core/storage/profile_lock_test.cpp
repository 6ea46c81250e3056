// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/profile_lock.h"
#include "support/read_only_folder.h"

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

// A folder that cannot be written is not another program: the start goes
// on, and the database names that failure.
TEST(ProfileLock, FolderThatCannotBeWrittenIsNotAnotherProgram)
{
    QTemporaryDir folder;
    ReadOnlyFolder readOnly(folder.path());
    if (!readOnly.active())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const ProfileLock lock(folder.path());
    EXPECT_FALSE(lock.heldByAnother());
    EXPECT_FALSE(lock.held());
}

} // namespace
