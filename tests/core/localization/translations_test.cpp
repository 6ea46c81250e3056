// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/localization/locale_info.h"
#include "core/localization/translation_cache_service.h"
#include "core/localization/translations_loader.h"
#include "core/localization/translator.h"
#include "core/storage/preferences.h"
#include "repositories/locale_repository/locale_repository.h"
#include "services/locale_service.h"
#include "support/core_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QJsonObject texts(const QString &unknown)
{
    return QJsonObject{{"failures", QJsonObject{{"unknown", unknown}}}};
}

struct TranslationsTest : ::testing::Test {
    TranslationsTest() { harness.registerCore(); }
    TranslationCacheService &cache() { return service<TranslationCacheService>(); }
    QString cacheFile(const QString &code) const { return harness.cacheDir.filePath("translations/" + code + ".json"); }
    QJsonObject load(const QString &code)
    {
        TranslationsLoader loader;
        return TestEnv::run(loader.load(TranslationsLoader::kPackagedFolder, code));
    }
    /// Waits for the background refreshes started by the loads to end.
    void settle()
    {
        ASSERT_TRUE(TestEnv::waitUntil([] { return TranslationsLoader::runningRefreshes() == 0; }));
    }

    CoreHarness harness;
};

TEST_F(TranslationsTest, CacheHitIsReturned)
{
    TestEnv::run(cache().saveTranslations("en", texts("cached")));
    harness.auth.translations.insert("en", texts("cached"));
    EXPECT_EQ(load("en"), texts("cached"));
    settle();
    EXPECT_EQ(cache().version(), 0);
}

TEST_F(TranslationsTest, BackendFetchIsCachedUnderTheLanguageCode)
{
    harness.auth.translations.insert("en", texts("from backend"));
    EXPECT_EQ(load("en"), texts("from backend"));
    EXPECT_TRUE(QFile::exists(cacheFile("en")));
    EXPECT_TRUE(TestEnv::run(cache().isTranslationCached("en")));
    EXPECT_EQ(TestEnv::run(cache().loadTranslations("en")), texts("from backend"));
    const RecordedRequest get = harness.backend.requests("GET", "/translations/en").at(0);
    EXPECT_TRUE(get.header("authorization").isEmpty());
}

TEST_F(TranslationsTest, OfflineFirstStartFallsBackToThePackagedFiles)
{
    harness.backend.setFault("GET", "/translations/{code}", {.dropConnection = true});
    const QJsonObject en = load("en");
    EXPECT_EQ(en.value("failures").toObject().value("unknown").toString(), "An unexpected error occurred");
    // A language without a packaged file gets Italian.
    const QJsonObject de = load("de");
    EXPECT_EQ(de.value("failures").toObject().value("unknown").toString(), "Si è verificato un errore imprevisto");
    EXPECT_FALSE(QFile::exists(cacheFile("en")));

    // A backend answer that is not an object is no better.
    harness.backend.clearFaults();
    harness.backend.routeJson("GET", "/translations/{code}", QJsonArray{1, 2});
    EXPECT_EQ(load("en").value("failures").toObject().value("unknown").toString(), "An unexpected error occurred");
}

TEST_F(TranslationsTest, ANewVersionOnTheBackendIsSavedAndReloaded)
{
    Translator translator(nullptr);
    attachTranslator(translator, service<LocaleService>(), cache());
    TestEnv::run(cache().saveTranslations("it", texts("vecchio")));
    TestEnv::run(cache().saveTranslations("en", texts("old")));
    harness.auth.translations.insert("it", texts("nuovo"));
    harness.auth.translations.insert("en", texts("new"));
    QSignalSpy versions(&cache(), &TranslationCacheService::versionChanged);

    TestEnv::run(translator.setLocale("it"));
    EXPECT_EQ(translator.translate("failures.unknown"), "vecchio"); // the cache answers first
    // The background refresh saves both files but raises the version only for
    // the language being loaded; the translator then loads it again.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return translator.translate("failures.unknown") == "nuovo"; }));
    settle();
    EXPECT_EQ(versions.count(), 1);
    EXPECT_EQ(cache().version(), 1);
    EXPECT_EQ(TestEnv::run(cache().loadTranslations("en")), texts("new"));

    // Cache and backend now agree: no further version.
    TestEnv::run(translator.reload());
    settle();
    EXPECT_EQ(cache().version(), 1);
}

TEST_F(TranslationsTest, BadLanguageCodesAreRefused)
{
    for (const QString bad : {"../x", "it/../../etc", "a?b", "it#x", "", "e", "toolongcode", "en\n", "\nen", "pt-",
                              "-pt", "pt--BR", "pt-B", "pt-BR-", "en-123456789", "en_US", "\u00e9n", "it-\u00e9t"}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(LocaleInfo::isValidCode(bad));
        EXPECT_THROW(TestEnv::run(cache().saveTranslations(bad, texts("x"))), std::runtime_error);
        EXPECT_EQ(TestEnv::run(cache().loadTranslations(bad)), std::nullopt);
        EXPECT_EQ(TestEnv::run(TranslationsLoader::fetchRemote(bad)), std::nullopt);
    }
    for (const char *good : {"it", "en", "pt-BR", "zh-Hant-TW", "gsw", "en-12345678", "es-419"})
        EXPECT_TRUE(LocaleInfo::isValidCode(good)) << good;
    EXPECT_EQ(harness.backend.requests().size(), 0);
    EXPECT_FALSE(QDir(harness.cacheDir.path()).exists("x.json"));

    // The backend's list drops them too.
    harness.auth.locales = QJsonArray{QJsonObject{{"code", "../../evil"}, {"name", "x"}}, QJsonObject{{"code", "fr"}}};
    const LocaleInfoList list = TestEnv::run(LocaleRepository::api()->findAll());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].code, "fr");
}

TEST_F(TranslationsTest, CachedLocalesListsPlainJsonFilesOnly)
{
    EXPECT_TRUE(TestEnv::run(cache().cachedLocales()).isEmpty()); // no folder yet
    QDir dir(harness.cacheDir.filePath("translations"));
    ASSERT_TRUE(dir.mkpath("sub.json"));
    for (const char *name : {"fr.json", "notes.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    EXPECT_EQ(TestEnv::run(cache().cachedLocales()), QStringList{"fr"});

    service<LocaleService>().setLocales({{"it", "Italiano", true}, {"fr", "Français", false}});
    const LocaleInfoList cached = TestEnv::run(service<LocaleService>().cachedLocales());
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0].name, "Français");
}

TEST_F(TranslationsTest, LanguageListFromBackendAndPreferences)
{
    auto &locales = service<LocaleService>();
    EXPECT_EQ(locales.locales(), LocaleService::builtIn());

    harness.auth.locales = QJsonArray{QJsonObject{{"code", "de"}, {"name", "Deutsch"}},
                                      QJsonObject{{"code", ""}, {"name", "nobody"}}};
    TestEnv::run(locales.refreshLocales());
    EXPECT_EQ(locales.locales(), (LocaleInfoList{{"de", "Deutsch", false}}));
    EXPECT_EQ(Preferences::open()->value("SUPPORTED_LOCALES").toString(), R"([{"code":"de","name":"Deutsch","isDefault":false}])");

    // [] or an object: nothing changes.
    for (const QJsonValue &answer : {QJsonValue(QJsonArray{}), QJsonValue(QJsonObject{{"code", "fr"}})}) {
        harness.auth.locales = answer;
        TestEnv::run(locales.refreshLocales());
        EXPECT_EQ(locales.locales(), (LocaleInfoList{{"de", "Deutsch", false}}));
    }

    // A wrongly typed element fails the refresh: the list stays.
    harness.auth.locales = QJsonArray{QJsonObject{{"code", 5}}};
    TestEnv::run(locales.refreshLocales());
    EXPECT_EQ(locales.locales().size(), 1);

    // A new process starts from the stored list, offline.
    harness.backend.setFault("GET", "/i18n/locales", {.dropConnection = true});
    LocaleService fresh;
    QSignalSpy refreshed(&fresh, &LocaleService::refreshEnded);
    TestEnv::run(fresh.initialize());
    EXPECT_EQ(fresh.locales(), (LocaleInfoList{{"de", "Deutsch", false}}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return refreshed.count() == 1; })); // the refresh failed meanwhile
    EXPECT_EQ(fresh.locales().size(), 1);

    Preferences::open()->setValue("SUPPORTED_LOCALES", "not json");
    LocaleService broken;
    TestEnv::run(broken.initialize());
    EXPECT_EQ(broken.locales(), LocaleService::builtIn());
}

TEST(Translator, LookupArgumentsAndLocaleRules)
{
    Translator t(nullptr);
    t.setTranslations(QJsonObject{
        {"miscellaneous", QJsonObject{{"validations", QJsonObject{{"required", "The field {field} is required"}}}}},
        {"multi", "one\\ntwo"},
        {"empty", ""}});
    EXPECT_EQ(t.translate("miscellaneous.validations.required", {{"field", "E-mail"}}), "The field E-mail is required");
    EXPECT_EQ(t.translate("multi"), "one\ntwo");
    EXPECT_EQ(t.translate("missing.key"), "missing.key");
    EXPECT_EQ(t.translate("empty"), "empty");
    EXPECT_EQ(t.translate("miscellaneous"), "miscellaneous"); // a group is not a text
    Translator::instance().setTranslations(QJsonObject{{"x", "y"}});
    EXPECT_EQ(Translations::tr("x"), "y");

    t.setSupportedLocales({"it", "en", "pt-BR"});
    EXPECT_EQ(t.resolve("en"), "en");
    EXPECT_EQ(t.resolve("en-GB"), "en");
    EXPECT_EQ(t.resolve("pt"), "pt");
    EXPECT_EQ(t.resolve("fr"), "it");
    t.setSupportedLocales({});
    EXPECT_EQ(t.supportedLocales(), (QStringList{"it", "en"}));
}

TEST_F(TranslationsTest, TheChosenLanguageIsSavedAndAFailedLoadIsReported)
{
    Translator t(nullptr);
    t.setLoader([](QString locale) -> QCoro::Task<QJsonObject> {
        if (locale == "en")
            co_return texts("hello");
        throw std::runtime_error("nothing for " + locale.toStdString());
    });
    TestEnv::run(t.setLocale("en-US"));
    EXPECT_EQ(t.locale(), "en");
    EXPECT_TRUE(t.ready());
    EXPECT_EQ(Preferences::open()->value("locale").toString(), "en");
    EXPECT_EQ(t.startLocale(), "en");

    TestEnv::run(t.setLocale("it"));
    EXPECT_EQ(t.locale(), "en"); // unchanged
    EXPECT_TRUE(t.loadError().contains("nothing for it"));
}

} // namespace
