// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// The page each user's start shows first, while the keychain has not
// answered yet, and the page the start ends on once it has: a second start of
// a profile that an earlier run left signed in, signed out, or past the
// welcome page, with the keychain keeping, losing or refusing its sign-in.

#include "kit/text_translator.h"
#include "navigation/app_router.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "support/app_driver.h"
#include "support/held_keychain.h"
#include "support/sandbox_world.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

enum class Earlier { nothing, passedWelcome, signedIn };
enum class Keychain { keeps, lostTheSignIn, refuses };

struct Case {
    const char *name;
    Earlier earlier;
    Keychain keychain;
    /// The page shown while the keychain holds its answer: the window's first.
    QString first;
    /// The stack once it has answered.
    QStringList last;
    /// Routes never shown, from the first frame to the end.
    QStringList never;
    /// The notice's translation key; empty: none.
    QString notice;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

const QString kNotInKeychain = QStringLiteral("miscellaneous.texts.sign_in_lost.not_in_keychain");
const QString kUnreadable = QStringLiteral("miscellaneous.texts.sign_in_lost.keychain_unreadable");

class FirstPage : public ::testing::TestWithParam<Case> {};

/// The profile in `home`, its secrets in `keychain`.
AppDriver::Options profile(const QString &home, std::shared_ptr<HeldKeychain> keychain)
{
    AppDriver::Options options;
    options.home = home;
    options.secureStore = std::move(keychain);
    return options;
}

/// An earlier run of the profile that ends as `earlier` says.
void runEarlier(SandboxWorld &world, const QString &home, std::shared_ptr<HeldKeychain> keychain, Earlier earlier)
{
    AppDriver run(world, profile(home, std::move(keychain)));
    ASSERT_TRUE(run.start());
    ASSERT_TRUE(run.waitForStack({QStringLiteral("WelcomeRoute")}));
    if (earlier == Earlier::passedWelcome) {
        ASSERT_TRUE(run.click(QStringLiteral("welcome.start")));
        ASSERT_TRUE(run.waitForStack({QStringLiteral("LoginRoute")}));
    } else if (earlier == Earlier::signedIn) {
        ASSERT_TRUE(run.signIn());
        ASSERT_TRUE(run.waitForStack({QStringLiteral("HomeRoute")}));
    }
}

TEST_P(FirstPage, ComesBeforeTheKeychainAnswersAndIsNeverAnotherUsersPage)
{
    const Case &c = GetParam();
    SandboxWorld world;
    QTemporaryDir home;
    auto keychain = std::make_shared<HeldKeychain>();
    ASSERT_NO_FATAL_FAILURE(runEarlier(world, home.path(), keychain, c.earlier));
    if (c.keychain == Keychain::lostTheSignIn)
        TestEnv::run(keychain->remove(SecureKeys::token));
    keychain->failing = c.keychain == Keychain::refuses;
    keychain->hold();

    QStringList shown; // the routes on top, from the first frame on
    AppDriver later(world, profile(home.path(), keychain));
    // The window is made and shown while the keychain holds every answer.
    ASSERT_TRUE(later.start()) << "the start waited for the keychain";
    EXPECT_EQ(later.stackNames(), QStringList{c.first});
    shown.append(later.currentRoute());
    QObject::connect(&later.router(), &AppRouter::stackChanged, &later.router(),
                     [&] { shown.append(later.router().currentName()); });
    // Asked once the window was drawn; the window stays as it is meanwhile.
    ASSERT_TRUE(later.waitUntil([&] { return keychain->waiting > 0; }));
    TestEnv::drainEvents();
    EXPECT_EQ(later.stackNames(), QStringList{c.first});
    ASSERT_TRUE(later.page());
    EXPECT_TRUE(later.window()->isExposed());

    keychain->release();
    ASSERT_TRUE(later.waitForStack(c.last)) << later.stackNames().join(", ").toStdString();
    for (const QString &route : c.never)
        EXPECT_FALSE(shown.contains(route)) << shown.join(", ").toStdString();
    const QString notInKeychain = TextTranslator::current().tr(kNotInKeychain);
    const QString unreadable = TextTranslator::current().tr(kUnreadable);
    if (!c.notice.isEmpty()) {
        EXPECT_TRUE(later.waitForToast(TextTranslator::current().tr(c.notice)))
            << later.toastMessages().join("\n").toStdString();
    }
    TestEnv::drainEvents();
    for (const QString &notice : {notInKeychain, unreadable}) {
        if (notice != TextTranslator::current().tr(c.notice)) {
            EXPECT_FALSE(later.toastMessages().contains(notice)) << notice.toStdString();
        }
    }
}

// The start page takes the splash's place at once: the splash only stood in
// while the keychain answered, so its replacement is no step of the user's and
// slides in from nowhere. The page after it (the start page's own step) slides.
TEST(FirstPageShown, TakesTheSplashsPlaceWithoutASlide)
{
    SandboxWorld world;
    QTemporaryDir home;
    auto keychain = std::make_shared<HeldKeychain>();
    ASSERT_NO_FATAL_FAILURE(runEarlier(world, home.path(), keychain, Earlier::signedIn));
    keychain->hold();
    AppDriver::Options options = profile(home.path(), keychain);
    options.transitions = true;
    AppDriver later(world, std::move(options));
    ASSERT_TRUE(later.start());
    ASSERT_EQ(later.stackNames(), QStringList{QStringLiteral("SplashRoute")});
    auto *stack = later.window()->findChild<QQuickItem *>(QStringLiteral("routerStack"));
    ASSERT_TRUE(stack);

    // After the window's own handler has put the new page on its stack: what
    // the frame after each change shows.
    struct Change {
        QString route;
        bool slides;
    };
    QList<Change> changes;
    QObject::connect(&later.router(), &AppRouter::stackChanged, stack, [&] {
        changes.append({later.router().currentName(), stack->property("busy").toBool()});
    });
    ASSERT_TRUE(later.waitUntil([&] { return keychain->waiting > 0; }));
    keychain->release();
    ASSERT_TRUE(later.waitForStack({QStringLiteral("HomeRoute")})) << later.stackNames().join(", ").toStdString();
    ASSERT_GE(changes.size(), 2);
    EXPECT_EQ(changes[0].route, QStringLiteral("SyncRoute"));
    EXPECT_FALSE(changes[0].slides) << "the start page slid in over the splash";
    EXPECT_EQ(changes[1].route, QStringLiteral("HomeRoute"));
    EXPECT_TRUE(changes[1].slides) << "a step after the start page no longer slides";
}

const QString kSplash = QStringLiteral("SplashRoute");
const QString kWelcome = QStringLiteral("WelcomeRoute");
const QString kLogin = QStringLiteral("LoginRoute");
const QString kSync = QStringLiteral("SyncRoute");
const QString kHome = QStringLiteral("HomeRoute");

INSTANTIATE_TEST_SUITE_P(
    EachUser, FirstPage,
    ::testing::Values(
        Case{"new_user", Earlier::nothing, Keychain::keeps, kWelcome, {kWelcome}, {kSync, kHome, kLogin}, {}},
        Case{"past_the_welcome", Earlier::passedWelcome, Keychain::keeps, kLogin, {kLogin}, {kSync, kHome, kWelcome}, {}},
        Case{"returning_user", Earlier::signedIn, Keychain::keeps, kSplash, {kHome}, {kWelcome, kLogin}, {}},
        Case{"sign_in_gone_from_the_keychain", Earlier::signedIn, Keychain::lostTheSignIn, kSplash, {kWelcome},
             {kSync, kHome, kLogin}, kNotInKeychain},
        Case{"keychain_refuses", Earlier::signedIn, Keychain::refuses, kSplash, {kWelcome}, {kSync, kHome, kLogin},
             kUnreadable}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
