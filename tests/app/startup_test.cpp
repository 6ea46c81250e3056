// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/app.h"
#include "app/app_startup.h"
#include "app/app_config.h"
#include "core/config/env.h"
#include "app/periodic_sync_service.h"
#include "core/config/first_frame_gate.h"
#include "core/utils/async_primitives.h"
#include "core/database/app_database.h"
#include "app/injection.h"
#include "core/di/service_container.h"
#include "core/localization/translation_cache_service.h"
#include "core/localization/translator.h"
#include "core/network/api_client.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "features/memory_configuration/utils/memory_codec.h"
#include "features/memory_configuration/utils/remote_codec.h"
#include "platform/bluetooth/ble_central.h"
#include "platform/connectivity/connectivity_checker.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/keep_awake/keep_awake.h"
#include "platform/notifications/local_notifications.h"
#include "platform/secure_storage/secure_store.h"
#include "platform/window_size/window_frame.h"
#include "services/app_service.h"
#include "services/auth_service.h"
#include "services/bluetooth_service/bluetooth_service.h"
#include "services/control_board_entry_service.h"
#include "services/control_board_model_service.h"
#include "services/firmware_service.h"
#include "services/gateway_service.h"
#include "services/locale_service.h"
#include "services/memory_service.h"
#include "services/memory_type_service.h"
#include "services/mqtt_service/mqtt_service.h"
#include "services/remote_button_service.h"
#include "services/remote_service.h"
#include "services/settings_service.h"
#include "services/sync_service/sync_service.h"
#include "services/user_service.h"
#include "core/utils/async.h"
#include "kit/custom_toast.h"
#include "kit/text_translator.h"
#include "services/start_hint.h"
#include "support/private_session_bus.h"
#include "support/test_backend.h"
#include "support/test_env.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QLibrary>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <typeindex>

namespace {

// The container, row by row: what is registered, in which order and how it
// is made. The one place that states the order.
struct Row {
    std::type_index type;
    const char *name;
    ServiceContainer::Kind kind;
};
template <typename T>
Row row(const char *name, ServiceContainer::Kind kind)
{
    return {std::type_index(typeid(T)), name, kind};
}
using K = ServiceContainer::Kind;
const std::vector<Row> kRows = {
    row<Env>("Env", K::Lazy), // registered by the start-up step before the container fills
    // The platform layers, each the platform's own unless one was registered.
    row<ConnectivityChecker>("ConnectivityChecker", K::Lazy),
    row<KeepAwake>("KeepAwake", K::Lazy),
    row<BleCentral>("BleCentral", K::Lazy),
    row<SecureStore>("SecureStore", K::Lazy),
    row<LocalNotifications>("LocalNotifications", K::Eager),
    row<AppDatabase>("AppDatabase", K::Eager),
    row<ApiClient>("ApiClient", K::Eager),
    row<TranslationCacheService>("TranslationCacheService", K::Lazy),
    row<SecureStorageService>("SecureStorageService", K::Lazy),
    row<FirmwareCodec>("FirmwareCodec", K::Lazy),
    row<MemoryCodec>("MemoryCodec", K::Lazy),
    row<RemoteCodec>("RemoteCodec", K::Lazy),
    row<AppService>("AppService", K::Lazy),
    row<BluetoothService>("BluetoothService", K::Async),
    row<ControlBoardEntryService>("ControlBoardEntryService", K::Lazy),
    row<ControlBoardModelService>("ControlBoardModelService", K::Lazy),
    row<FirmwareService>("FirmwareService", K::Lazy),
    row<GatewayService>("GatewayService", K::Lazy),
    row<LocaleService>("LocaleService", K::Lazy),
    row<MemoryService>("MemoryService", K::Lazy),
    row<MemoryTypeService>("MemoryTypeService", K::Lazy),
    row<MqttService>("MqttService", K::Lazy),
    row<RemoteButtonService>("RemoteButtonService", K::Lazy),
    row<RemoteService>("RemoteService", K::Lazy),
    row<SettingsService>("SettingsService", K::Lazy),
    row<SyncService>("SyncService", K::Lazy),
    row<UserService>("UserService", K::Lazy),
    row<AuthService>("AuthService", K::Async),
    row<PeriodicSyncService>("PeriodicSyncService", K::Eager),
    row<DeepLinkSource>("DeepLinkSource", K::Lazy), // added by the start-up after the container
};

/// A keychain as the desktop's answers: over the session bus, on a later
/// turn of the event loop.
class LaterAnsweringSecureStore : public InMemorySecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await SleepFor(std::chrono::milliseconds(0));
        co_return co_await InMemorySecureStore::read(std::move(key));
    }
};

const QString kSecretsControl = QStringLiteral("app.orvapp.test.SecretsControl");
const QString kSecretsControlPath = QStringLiteral("/app/orvapp/test/secrets");

/// A Secret Service (the desktop's keyring) that holds every call made to
/// it, as a locked keyring holds its answer while its prompt to unlock it is
/// up, until it is told that the person cancelled the prompt: then every
/// call held and every later one is refused. Told through kSecretsControl
/// on kSecretsControlPath: "Held" (how many calls wait), "Refuse".
class HoldingSecretService : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == kSecretsControl) {
            if (message.member() == QLatin1String("Refuse")) {
                m_refusing = true;
                for (const QDBusMessage &held : std::exchange(m_held, {}))
                    connection.send(refusal(held));
            }
            connection.send(message.createReply(QVariant::fromValue(int(m_held.size()))));
            return true;
        }
        ++asked;
        if (m_refusing)
            connection.send(refusal(message));
        else
            m_held.append(message);
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

    /// Calls made to the keyring, held or refused.
    int asked = 0;

private:
    static QDBusMessage refusal(const QDBusMessage &call)
    {
        return call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("The keyring was not unlocked"));
    }

    QList<QDBusMessage> m_held;
    bool m_refusing = false;
};

/// Runs the test `name` of this suite (a disabled one) in a process of its
/// own, with `env` added to the environment.
::testing::AssertionResult passesInAProcessOfItsOwn(const char *name, const QList<std::pair<QString, QString>> &env)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[variable, value] : env)
        environment.insert(variable, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StartupTest.") + QLatin1String(name), "--gtest_also_run_disabled_tests"});
    if (!TestEnv::waitUntil([&] { return child.state() == QProcess::NotRunning; }, std::chrono::seconds(180)))
        return ::testing::AssertionFailure() << name << " did not end";
    const QByteArray output = child.readAll();
    if (child.exitCode() != 0 || !output.contains("[  PASSED  ] 1 test"))
        return ::testing::AssertionFailure() << output.toStdString();
    return ::testing::AssertionSuccess();
}

/// Start-up on a fresh container with its own environment file.
/// The start-up run with its window kept from drawing until the test shows
/// it: the first frame, and the gate that it opens, wait for the test.
struct HeldStart {
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    QPointer<QQuickWindow> window;
    /// The window's pages as it was made, before it could draw anything.
    QStringList pagesWhenMade;

    void run()
    {
        FirstFrameGate::hold(std::chrono::seconds(60));
        QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [this](QObject *object) {
            window = qobject_cast<QQuickWindow *>(object);
            if (!window)
                return;
            window->setVisible(false);
            QVariant names;
            QMetaObject::invokeMethod(window, "pageNames", Q_RETURN_ARG(QVariant, names));
            pagesWhenMade = names.toStringList();
        });
        TestEnv::run(AppStartup::run(engine, app));
        TestEnv::drainEvents();
    }
};

class StartupTest : public ::testing::Test {
protected:
    ScopedServiceContainer container;
    QTemporaryDir dir;

    QString envFile(const QByteArray &content)
    {
        const QString path = dir.filePath(".env");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    /// Start-up reads the environment from `path` instead of the packaged asset.
    void useEnvFile(const QString &path)
    {
        container->registerLazySingleton<Env>([path] { return Env::load(path); });
    }
};

TEST_F(StartupTest, ContainerRowsComeInTheirOrderAndKind)
{
    TestEnv::run(AppConfig::loadEnv());
    TestEnv::run(configureDependencies());
    AppConfig::initAppLinks();
    std::vector<std::string> expected;
    for (const Row &r : kRows)
        expected.emplace_back(r.name);
    EXPECT_EQ(container->registrationOrder(), expected);
    for (const Row &r : kRows)
        EXPECT_EQ(container->kindOf(r.type), r.kind) << r.name;
}

TEST_F(StartupTest, MissingEnvironmentFileShowsTheErrorAndStopsTheSequence)
{
    useEnvFile(dir.filePath("missing.env"));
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
    useEnvFile(envFile("# nothing else\nOTHER=1\n"));
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    TestEnv::run(AppStartup::run(engine, app));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->baseUrl(), "");
}

TEST_F(StartupTest, OfflineFirstStartReachesTheWelcomeScreen)
{
    // Nothing listens on the discard port: every backend call fails at once.
    useEnvFile(envFile("BASE_URL=http://127.0.0.1:9\n"));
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

TEST_F(StartupTest, NetworkWorkOfTheStartWaitsForTheFirstFrame)
{
    // The language list's refresh and the translations start during the
    // sequence; nothing reaches the backend before the window is drawn.
    TestBackend backend;
    backend.start();
    backend.routeJson("GET", "/i18n/locales", QJsonArray{QJsonObject{{"code", "it"}, {"name", "Italiano"}}});
    backend.routeJson("GET", "/translations/{code}", QJsonObject{});
    useEnvFile(envFile("BASE_URL=" + backend.baseUrl().toUtf8() + "\n"));

    HeldStart start;
    start.run();
    ASSERT_TRUE(start.app);
    ASSERT_TRUE(start.window);
    EXPECT_TRUE(backend.requests().isEmpty()) << "a request went out before the first frame";
    EXPECT_TRUE(FirstFrameGate::isHeld());

    start.window->setVisible(true);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return backend.requests("GET", "/i18n/locales").size() == 1; },
                                   std::chrono::seconds(20)));
    EXPECT_FALSE(FirstFrameGate::isHeld());
}

TEST_F(StartupTest, TheWindowIsMadeWithItsFirstPageSoItsFirstFrameShowsIt)
{
    // The first page is chosen before the window is made, without the
    // keychain (the start's hint in the preferences): its first frame shows
    // that page, never an empty window, however late the keychain answers.
    useEnvFile(envFile("BASE_URL=http://127.0.0.1:9\n"));
    container->registerSingleton<SecureStore>(std::make_unique<LaterAnsweringSecureStore>());
    HeldStart start;
    start.run();
    ASSERT_TRUE(start.window);
    EXPECT_EQ(start.pagesWhenMade, QStringList{"welcome"});
}

// Qt Quick Controls is read once the first frame is drawn, with no page
// asking for it. Run in a process of its own: once read, Qt's types stay
// registered for the rest of the process.
TEST_F(StartupTest, QtQuickControlsIsReadOnceTheFirstFrameIsDrawn)
{
    EXPECT_TRUE(passesInAProcessOfItsOwn("DISABLED_ControlsChild", {{"ORVAPP_TEST_CONTROLS_CHILD", "1"}}));
}

// Run only as the child process of the test above.
TEST_F(StartupTest, DISABLED_ControlsChild)
{
    if (!qEnvironmentVariableIsSet("ORVAPP_TEST_CONTROLS_CHILD"))
        GTEST_SKIP();
    const auto controlsRead = [] { return qmlTypeId("QtQuick.Templates", 6, 0, "TextField") >= 0; };
    TestBackend backend;
    backend.start();
    useEnvFile(envFile("BASE_URL=" + backend.baseUrl().toUtf8() + "\n"));

    HeldStart start;
    start.run();
    ASSERT_TRUE(start.app);
    ASSERT_TRUE(start.window);
    EXPECT_FALSE(controlsRead()) << "the window and its first page read Qt Quick Controls";

    start.window->setVisible(true);
    ASSERT_TRUE(TestEnv::waitUntil(controlsRead, std::chrono::seconds(60)));
    EXPECT_EQ(start.app->router()->currentName(), QStringLiteral("WelcomeRoute")) << "a page asked for it";
}

// A returning user's keyring is locked: its prompt comes over the program's
// window, drawn with the splash, which stays responsive while the keyring
// holds its answer; the person cancels the prompt and the start goes to the
// welcome page, saying why. The keyring is a Secret Service of the test's own
// on a private session bus, the keychain the program's (QtKeychain and
// libsecret); run in a process of its own, with that bus as its session bus.
TEST_F(StartupTest, TheKeyringsPromptComesOverADrawnWindowThatStaysResponsive)
{
    QLibrary libsecret(QStringLiteral("secret-1"), 0);
    if (!libsecret.load())
        GTEST_SKIP() << "libsecret is not installed (package libsecret-1-0)";
    PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << bus.skipReason().toStdString();
    QDBusConnection connection = bus.connect(QStringLiteral("keyring"));
    HoldingSecretService keyring;
    ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/"), &keyring, QDBusConnection::SubPath));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.secrets")));

    EXPECT_TRUE(passesInAProcessOfItsOwn("DISABLED_KeyringChild", {{"ORVAPP_TEST_KEYRING_CHILD", "1"},
                                                                   {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                                                   {"XDG_CURRENT_DESKTOP", "GNOME"}}));
    EXPECT_GT(keyring.asked, 0) << "the keychain never asked the keyring";
}

// Run only as the child process of the test above.
TEST_F(StartupTest, DISABLED_KeyringChild)
{
    if (!qEnvironmentVariableIsSet("ORVAPP_TEST_KEYRING_CHILD"))
        GTEST_SKIP();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    useEnvFile(envFile("BASE_URL=http://127.0.0.1:9\n"));
    // An earlier run left its sign-in in the keyring.
    StartHint::setSignInKept(true);
    QDBusConnection control = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                            QStringLiteral("control"));
    const auto tell = [&control](const QString &member) {
        const QDBusReply<int> reply = control.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), kSecretsControlPath, kSecretsControl, member));
        return reply.isValid() ? reply.value() : -1;
    };

    // As the program starts: the gate held until the window's first frame.
    FirstFrameGate::hold(std::chrono::seconds(60));
    std::unique_ptr<App> app;
    QQmlApplicationEngine engine;
    // Whether QtKeychain had loaded libsecret (at its first job) when the
    // window was made, before it could draw (-1: not made).
    int libsecretWhenMade = -1;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [&libsecretWhenMade] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        libsecretWhenMade = maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libsecret-1") ? 1 : 0;
    });
    auto ended = std::make_shared<bool>(false);
    fireAndForget([](QQmlApplicationEngine &e, std::unique_ptr<App> &a, std::shared_ptr<bool> done) -> QCoro::Task<void> {
        co_await AppStartup::run(e, a);
        *done = true;
    }(engine, app, ended));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return *ended; })) << "the window waited for the keyring";
    ASSERT_TRUE(app);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    ASSERT_TRUE(window);
    EXPECT_EQ(libsecretWhenMade, 0) << "the keychain was asked before the window was made";
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    window->setVisible(true);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return frames > 0; }));
    const auto pages = [window] {
        QVariant names;
        QMetaObject::invokeMethod(window, "pageNames", Q_RETURN_ARG(QVariant, names));
        return names.toStringList();
    };
    EXPECT_EQ(pages(), QStringList{"splash"});

    // The keychain's job waits on the keyring; the window draws on, the
    // event loop answers, the splash stays.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tell(QStringLiteral("Held")) > 0; }));
    const int drawn = frames;
    window->update();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return frames > drawn; }));
    EXPECT_EQ(app->router()->stackNames(), QStringList{"SplashRoute"});
    EXPECT_GT(tell(QStringLiteral("Held")), 0);

    // The person cancels the prompt.
    tell(QStringLiteral("Refuse"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return app->router()->stackNames() == QStringList{"WelcomeRoute"}; }))
        << app->router()->stackNames().join(", ").toStdString();
    const QString notice
        = TextTranslator::current().tr(QStringLiteral("miscellaneous.texts.sign_in_lost.keychain_unreadable"));
    EXPECT_TRUE(TestEnv::waitUntil([&] {
        for (const CustomToast::Toast &toast : CustomToast::instance().toasts()) {
            if (toast.message == notice)
                return true;
        }
        return false;
    }));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return pages() == QStringList{"welcome"}; }));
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
    useEnvFile(envFile("BASE_URL=http://127.0.0.1:9\n"));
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
    TestEnv::drainEvents();
    EXPECT_EQ(window->size(), QSize(380, 500));
    EXPECT_EQ(window->framePosition(), QPoint(12, 34));
}

} // namespace
