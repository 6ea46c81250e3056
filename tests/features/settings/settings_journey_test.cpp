// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// A user's way through the settings, in the application's own texts: from
// the home screen's menu to the settings, the language to Italian and back
// to English, the account, and the sign-out.
#include "core/localization/translator.h"
#include "core/storage/app_folders.h"
#include "core/storage/preferences.h"
#include "features/screen_test.h"

#include <QDir>
#include <QFile>

namespace {

TEST(SettingsJourney, MenuSettingsLanguageToItalianAndBackAccountSignOut)
{
    SandboxWorld world;
    AppDriver app(world);
    Preferences::open()->setValue(Translator::kPreferencesKey, QStringLiteral("en")); // last chosen: English
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.waitForRoute("WelcomeRoute"));
    ASSERT_TRUE(app.signIn());
    ASSERT_TRUE(app.waitForStack({"HomeRoute"}));
    ASSERT_EQ(Translator::instance().locale(), "en");
    const auto tr = [](const char *key) { return Translator::instance().translate(QString::fromLatin1(key)); };
    const QString englishTitle = tr("features.settings.presentation.screens.settings.title");

    // Home, the menu, the settings (over the open menu).
    ASSERT_TRUE(app.click("menuButton"));
    ASSERT_TRUE(app.waitForItem("menuList"));
    ASSERT_TRUE(app.click("tile3"));
    ASSERT_TRUE(app.waitForRoute("SettingsRoute"));
    EXPECT_TRUE(app.visibleTexts().contains(englishTitle));

    // To Italian: fetched, cached, every text changes.
    ASSERT_TRUE(app.click("settings.row.change_locale"));
    ASSERT_TRUE(app.waitForItem("locale.row.it"));
    ASSERT_TRUE(app.click("locale.row.it"));
    ASSERT_TRUE(app.waitForRoute("SettingsRoute"));
    ASSERT_EQ(Translator::instance().locale(), "it");
    EXPECT_GE(world.backend.count("GET", "/translations/it"), 1);
    EXPECT_TRUE(QFile::exists(QDir(AppFolders::dataFolder()).filePath("translations/it.json")));
    const QString italianTitle = tr("features.settings.presentation.screens.settings.title");
    EXPECT_NE(italianTitle, englishTitle);
    QStringList texts = app.visibleTexts();
    EXPECT_TRUE(texts.contains(italianTitle)) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(tr("features.settings.presentation.screens.settings.menu.account")));
    EXPECT_TRUE(texts.contains(tr("miscellaneous.buttons.back")));

    // Back to English.
    ASSERT_TRUE(app.click("settings.row.change_locale"));
    ASSERT_TRUE(app.waitForItem("locale.row.en"));
    ASSERT_TRUE(app.click("locale.row.en"));
    ASSERT_TRUE(app.waitForRoute("SettingsRoute"));
    ASSERT_EQ(Translator::instance().locale(), "en");
    EXPECT_TRUE(app.visibleTexts().contains(englishTitle));

    // The account, then back.
    ASSERT_TRUE(app.click("settings.row.account"));
    ASSERT_TRUE(app.waitForItem("settingsAccount.summary"));
    EXPECT_TRUE(app.visibleTexts().contains(SandboxWorld::kEmail));
    EXPECT_TRUE(app.visibleTexts().contains(tr("features.settings.presentation.screens.account.values.role.technician")));
    ASSERT_TRUE(app.click("backControl"));
    ASSERT_TRUE(app.waitForRoute("SettingsRoute"));

    // Sign out: the welcome screen.
    ASSERT_TRUE(app.click("settings.row.logout"));
    ASSERT_TRUE(app.waitForRoute("WelcomeRoute"));
    EXPECT_TRUE(app.toasts().isEmpty()) << app.toasts().join(", ").toStdString();
    EXPECT_TRUE(app.qmlWarnings().isEmpty()) << app.qmlWarnings().join('\n').toStdString();
}

} // namespace
