#include "app/app.h"
#include "app/app_startup.h"
#include "core/config/app_config.h"
#include "core/config/env.h"
#include "core/config/first_frame_gate.h"
#include "core/di/injection.h"
#include "core/localization/translator.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/window_size/window_frame.h"
#include "services/app_service.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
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
        return names.toStringList() == QStringList{"placeholder:WelcomeRoute"};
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

TEST_F(StartupTest, NetworkWorkOfTheStartWaitsForTheFirstFrame)
{
    // The language list's refresh and the translations start during the
    // sequence; nothing reaches the backend before the window is drawn.
    TestBackend backend;
    backend.start();
    backend.routeJson("GET", "/i18n/locales", QJsonArray{QJsonObject{{"code", "it"}, {"name", "Italiano"}}});
    backend.routeJson("GET", "/translations/{code}", QJsonObject{});
    AppConfig::setEnvFile(envFile("BASE_URL=" + backend.baseUrl().toUtf8() + "\n"));

    FirstFrameGate::hold(std::chrono::seconds(60));
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    // The window is kept from drawing until the test shows it.
    QPointer<QQuickWindow> window;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [&](QObject *object) {
        window = qobject_cast<QQuickWindow *>(object);
        if (window)
            window->setVisible(false);
    });
    TestEnv::run(AppStartup::run(engine, app));
    ASSERT_TRUE(app);
    ASSERT_TRUE(window);
    TestEnv::spin(std::chrono::milliseconds(300));
    EXPECT_TRUE(backend.requests().isEmpty()) << "a request went out before the first frame";
    EXPECT_TRUE(FirstFrameGate::isHeld());

    window->setVisible(true);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return backend.requests("GET", "/i18n/locales").size() == 1; },
                                   std::chrono::seconds(20)));
    EXPECT_FALSE(FirstFrameGate::isHeld());
}

TEST_F(StartupTest, MainWindowOpensWithTheRememberedFrameAndKeepsItWhenThePagesAreIn)
{
    const QString path = dir.filePath("frame.ini");
    {
        QSettings saved(path, QSettings::IniFormat);
        saved.setValue("mainWindow/size", QSize(380, 500));
        saved.setValue("mainWindow/position", QPoint(12, 34));
    }
    WindowFrame::install([path] { return std::make_unique<QSettings>(path, QSettings::IniFormat); });
    AppConfig::setEnvFile(envFile("BASE_URL=http://127.0.0.1:9\n"));
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    TestEnv::run(AppStartup::run(engine, app));
    ASSERT_TRUE(app);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title(), "OrvApp");
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        QVariant names;
        QMetaObject::invokeMethod(window, "pageNames", Q_RETURN_ARG(QVariant, names));
        return !names.toStringList().isEmpty() && window->isExposed();
    }));
    TestEnv::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(window->size(), QSize(380, 500));
    EXPECT_EQ(window->framePosition(), QPoint(12, 34));
}

} // namespace
