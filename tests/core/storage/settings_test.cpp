// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/secure_storage/secure_storage_service.h"
#include "core/utils/json_reader.h"
#include "platform/secure_storage/keychain_secure_store.h"
#include "services/app_service.h"
#include "services/settings_service.h"
#include "support/core_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a harness of its own with the core services registered, which `service<T>()` then
// finds. `put` and `stored` go straight to the harness's store, past the services, so a test can
// plant a text that no service would write and see the raw text that one did.
struct SettingsTest : ::testing::Test {
    SettingsTest() { harness.registerCore(); }
    AppService &app() { return service<AppService>(); }
    SettingsService &settings() { return service<SettingsService>(); }
    void put(const QString &key, const QString &value) { TestEnv::run(harness.store().write(key, value)); }
    QString stored(const QString &key) { return harness.store().entries().value(key); }

    CoreHarness harness;
};

TEST_F(SettingsTest, FirstLaunchDefaultsAndTexts)
{
    EXPECT_TRUE(TestEnv::run(app().isFirstLaunch()));
    EXPECT_EQ(stored("FIRST_LAUNCH"), "true"); // written on the first read
    const struct {
        const char *text;
        bool expected;
    } cases[] = {{"true", true}, {"false", false}, {"TRUE", false}, {"yes", false}, {"", false}};
    // The comparison is exact and case-sensitive: "TRUE" and "yes" count as false, and a stored
    // text that is not understood raises no error here.
    for (const auto &c : cases) {
        put("FIRST_LAUNCH", c.text);
        EXPECT_EQ(TestEnv::run(app().isFirstLaunch()), c.expected) << c.text;
    }
    TestEnv::run(app().setFirstLaunch(false));
    EXPECT_EQ(stored("FIRST_LAUNCH"), "false");
}

TEST_F(SettingsTest, CurrentUserAndPropertiesRoundTrip)
{
    EXPECT_EQ(TestEnv::run(app().getCurrentUserEmail()), std::nullopt);
    TestEnv::run(app().setCurrentUserEmail("ada@example.com"));
    EXPECT_EQ(TestEnv::run(app().getCurrentUserEmail()), "ada@example.com");

    // Properties never stored read as an empty object, where a missing e-mail reads as nullopt.
    EXPECT_TRUE(TestEnv::run(app().getAppProperties()).isEmpty());
    const QJsonObject props{{"cloud", true}, {"limits", QJsonObject{{"boards", 5}}}};
    TestEnv::run(app().setAppProperties(props));
    EXPECT_EQ(TestEnv::run(app().getAppProperties()), props);

    // A stored text that is not an object fails and is left as it is.
    put("PROPERTIES", "[1,2]");
    EXPECT_THROW(TestEnv::run(app().getAppProperties()), JsonFormatError);
    EXPECT_EQ(stored("PROPERTIES"), "[1,2]");
}

TEST_F(SettingsTest, DebugModeIsMemoryOnly)
{
    EXPECT_FALSE(app().debugMode());
    app().setDebugMode(true);
    EXPECT_TRUE(app().debugMode());
    // Neither reading the mode nor setting it may leave a key in the store.
    EXPECT_TRUE(harness.store().entries().isEmpty());
}

TEST_F(SettingsTest, RemoteButtonDefaultsKeepTheirKeyOrder)
{
    EXPECT_EQ(TestEnv::run(settings().getRemotesDefaultConfiguration()), SettingsService::builtInDefaults());

    // One changed key is laid over the defaults and the whole table is written, not the change
    // alone.
    TestEnv::run(settings().updateRemotesDefaultConfiguration({{2, 5}}));
    EXPECT_EQ(stored("REMOTES_CONFIGURATION"), R"({"1":"1","2":"5","3":"3","4":"4"})");
    EXPECT_EQ(TestEnv::run(settings().getRemotesDefaultConfiguration()),
              (RemoteButtonChannels{{1, 1}, {2, 5}, {3, 3}, {4, 4}}));

    // Added keys follow the defaults in the order given (a sorted JSON object
    // would put "10" before "2").
    TestEnv::run(settings().updateRemotesDefaultConfiguration({{10, 3}, {5, 1}, {4, 2}}));
    EXPECT_EQ(stored("REMOTES_CONFIGURATION"), R"({"1":"1","2":"2","3":"3","4":"2","10":"3","5":"1"})");

    // What is stored comes back unmerged.
    put("REMOTES_CONFIGURATION", R"({"2":"7"})");
    EXPECT_EQ(TestEnv::run(settings().getRemotesDefaultConfiguration()), (RemoteButtonChannels{{2, 7}}));

    // Keys and values both have to be strings that hold whole numbers, so the bare number in
    // {"1":1} is refused as well. A failed read must not replace the stored text with defaults.
    for (const char *bad : {"[1]", R"({"1":1})", R"({"x":"1"})", R"({"1":"one"})", "not json"}) {
        put("REMOTES_CONFIGURATION", bad);
        EXPECT_THROW(TestEnv::run(settings().getRemotesDefaultConfiguration()), JsonFormatError) << bad;
        EXPECT_EQ(stored("REMOTES_CONFIGURATION"), bad);
    }
}

TEST_F(SettingsTest, DeleteAllRemovesEveryKeyAndMissingDeletesAreFine)
{
    auto &storage = service<SecureStorageService>();
    for (const QString &key : SecureKeys::all())
        TestEnv::run(storage.writeValue(key, "v"));
    // A key outside `SecureKeys::all()` shows that deleteAll clears the store itself and does not
    // walk the list of known keys.
    TestEnv::run(storage.writeValue("SOMETHING_ELSE", "v"));
    TestEnv::run(storage.deleteValue("NEVER_WRITTEN"));
    TestEnv::run(storage.deleteAll());
    EXPECT_TRUE(harness.store().entries().isEmpty());
}

TEST_F(SettingsTest, StoreFailuresReachTheCaller)
{
    harness.store().failing = true;
    EXPECT_THROW(TestEnv::run(app().getCurrentUserEmail()), SecureStoreError);
    // Even an empty change goes to the store; it is not skipped as having nothing to do.
    EXPECT_THROW(TestEnv::run(settings().updateRemotesDefaultConfiguration({})), SecureStoreError);
}

} // namespace
