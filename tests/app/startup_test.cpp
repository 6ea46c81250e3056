#include "app/app.h"
#include "app/app_startup.h"
#include "core/config/app_config.h"
#include "core/config/env.h"
#include "core/di/injection.h"
#include "core/localization/translator.h"
#include "platform/deep_links/deep_link_source.h"
#include "services/app_service.h"
#include "support/test_env.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The container rows in their order, the deep-link source last. A build
// holds the rows of the subsystems it contains, always in this order.
const std::vector<std::string> kRows = {
    "AppDatabase",
    "ApiClient",
    "TranslationCacheService",
    "SecureStorageService",
    "HexConfigurationCodec",
    "FirmwareCodec",
    "MemoryCodec",
    "MemoryConfigurationUtils",
    "RemoteCodec",
    "AppService",
    "BluetoothService",
    "ControlBoardEntryService",
    "ControlBoardModelService",
    "FirmwareService",
    "GatewayService",
    "LocaleService",
    "MemoryService",
    "MemoryTypeService",
    "MqttService",
    "RemoteButtonService",
    "RemoteService",
    "SettingsService",
    "SyncService",
    "UserService",
    "AuthService",
    "PeriodicSyncService",
    "DeepLinkSource",
};

/// Start-up on a fresh container with its own environment file.
class StartupTest : public ::testing::Test {
protected:
    ScopedServiceContainer container;
    QTemporaryDir dir;

    void TearDown() override
    {
        AppConfig::setEnvFile({});
        Env::reset();
    }

    QString envFile(const QByteArray &content)
    {
        const QString path = dir.filePath(".env");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
};

TEST_F(StartupTest, ContainerRowsComeInTheirOrderWithTheLinkSourceLast)
{
    TestEnv::run(configureDependencies());
    AppConfig::initAppLinks();
    const std::vector<std::string> order = container->registrationOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "DeepLinkSource");
    EXPECT_TRUE(container->isRegistered<AppService>());
    size_t last = 0;
    for (const std::string &name : order) {
        const auto row = std::find(kRows.begin(), kRows.end(), name);
        if (row == kRows.end())
            continue; // a row this list does not name (the notifications plugin)
        const size_t index = size_t(row - kRows.begin());
        EXPECT_GE(index, last) << name << " registered out of order";
        last = index;
    }
}

TEST_F(StartupTest, MissingEnvironmentFileShowsTheErrorAndStopsTheSequence)
{
    AppConfig::setEnvFile(dir.filePath("missing.env"));
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    TestEnv::run(AppStartup::run(engine, app));
    EXPECT_FALSE(app);
    ASSERT_EQ(engine.rootObjects().size(), 1);
    QObject *window = engine.rootObjects().first();
    EXPECT_EQ(window->property("title").toString(), "OrvApp");
    EXPECT_TRUE(window->property("message").toString().contains("missing.env"));
    EXPECT_NE(window->objectName(), "mainWindow");
    // The later steps did not run.
    EXPECT_FALSE(container->isRegistered<AppService>());
    EXPECT_FALSE(container->isRegistered<DeepLinkSource>());
}

TEST_F(StartupTest, EnvironmentWithoutBaseUrlStillStarts)
{
    AppConfig::setEnvFile(envFile("# nothing else\nOTHER=1\n"));
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    TestEnv::run(AppStartup::run(engine, app));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->baseUrl(), "");
}

TEST_F(StartupTest, OfflineFirstStartReachesTheWelcomeScreen)
{
    // Nothing listens on the discard port: every backend call fails at once.
    AppConfig::setEnvFile(envFile("BASE_URL=http://127.0.0.1:9\n"));
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    TestEnv::run(AppStartup::run(engine, app));
    ASSERT_TRUE(app);
    ASSERT_EQ(engine.rootObjects().size(), 1);
    QObject *window = engine.rootObjects().first();
    EXPECT_EQ(window->objectName(), "mainWindow");
    EXPECT_EQ(window->property("title").toString(), "OrvApp");
    EXPECT_EQ(app->baseUrl(), "http://127.0.0.1:9");
    EXPECT_EQ(app->translationsPath(), "http://127.0.0.1:9/translations");
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        QVariant names;
        QMetaObject::invokeMethod(window, "pageNames", Q_RETURN_ARG(QVariant, names));
        return names.toStringList() == QStringList{"welcome"};
    }));
    EXPECT_EQ(app->router()->stackNames(), QStringList{"WelcomeRoute"});

    // The translations come from the packaged files.
    Translator &translations = Translator::instance();
    const QString key = QStringLiteral("miscellaneous.toasts.error.title");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return translations.tr(key) != key; }, std::chrono::seconds(20)))
        << qPrintable(translations.loadError()) << " " << qPrintable(translations.locale());
    const QString title = translations.tr(key);
    EXPECT_TRUE(title == "Errore" || title == "Error") << qPrintable(title);
}

} // namespace
