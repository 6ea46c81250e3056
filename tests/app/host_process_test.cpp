// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/window_size/window_frame.h"
#include "support/test_env.h"

#include <QDir>
#include <QLockFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRect>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSize>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <utility>

#include <signal.h>

namespace {

const QString kHost = QStringLiteral(ORVAPP_BINARY_DIR "/orvapp");

/// The host program started offscreen on a profile of its own (signed out),
/// its window closed as soon as it is drawn. Its requests (the backend's
/// address is built in) go to a proxy of the test's own on this machine,
/// which takes them and never answers: nothing leaves the machine, not even a
/// name look-up.
struct HostProcess {
    QTemporaryDir profile;
    QProcess process;
    QTcpServer proxy;

    /// The program started.
    QString program = kHost;
    /// The Qt platform, with its options.
    QString platform = QStringLiteral("offscreen");
    /// What the program does after its first frame (see first_frame_probe.h);
    /// empty: it runs on.
    QString afterFirstFrame = QStringLiteral("close");
    /// Another program's home, configuration, data and cache folders (a
    /// second session of the same user); the runtime folder stays its own.
    QString sharedHome;
    /// More environment variables.
    QMap<QString, QString> variables;

    /// The offscreen platform with one screen of `screen`'s size and place.
    void placeOnScreen(const QRect &screen)
    {
        const QString config = profile.filePath("screens.json");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write " << qPrintable(config);
        const QJsonObject display{{"name", "display"}, {"x", screen.x()}, {"y", screen.y()},
                                  {"width", screen.width()}, {"height", screen.height()}};
        file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{display}}}).toJson());
        platform = "offscreen:configfile=" + config;
    }

    void start(const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *folder : {"config", "data", "cache", "state", "runtime"})
            QDir(profile.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(profile.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QDir home(sharedHome.isEmpty() ? profile.path() : sharedHome);
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("XDG_STATE_HOME", home.filePath("state"));
        env.insert("XDG_RUNTIME_DIR", profile.filePath("runtime"));
        env.insert("QT_QPA_PLATFORM", platform);
        if (afterFirstFrame.isEmpty())
            env.remove("ORVAPP_FIRST_FRAME_PROBE");
        else
            env.insert("ORVAPP_FIRST_FRAME_PROBE", afterFirstFrame);
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        if (proxy.isListening() || proxy.listen(QHostAddress::LocalHost)) {
            const QString address = QStringLiteral("http://127.0.0.1:%1").arg(proxy.serverPort());
            for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
                env.insert(QString::fromLatin1(name), address);
        }
        env.remove("no_proxy");
        env.remove("NO_PROXY");
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        // The program's signals as a desktop starts it, whatever this test
        // runner ignores (nohup, a background job).
        process.setChildProcessModifier([] {
            for (const int number : {SIGTERM, SIGINT, SIGHUP})
                std::signal(number, SIG_DFL);
        });
        process.start(program, arguments);
    }
};

/// Starts `first` as a program that runs on, and waits until it holds its
/// profile (its lock file in the data folder is there).
void startHoldingItsProfile(HostProcess &first)
{
    first.afterFirstFrame.clear();
    first.start();
    ASSERT_TRUE(first.process.waitForStarted(10000));
    const QString lock = first.profile.filePath("data/OrvApp/OrvApp/orvapp.lock");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return QFileInfo::exists(lock); }, std::chrono::seconds(60)))
        << first.process.readAllStandardError().toStdString();
}

/// Runs `second` in another session on the profile of `first` until it
/// ends; gives what it said (in English).
QString runInAnotherSession(HostProcess &second, const HostProcess &first)
{
    second.sharedHome = first.profile.path();
    second.variables.insert("LC_ALL", "en_US.UTF-8");
    second.start();
    EXPECT_TRUE(second.process.waitForStarted(10000));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return second.process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
    return QString::fromUtf8(second.process.readAllStandardError());
}

TEST(HostProcess, ClosingTheLastWindowEndsTheProcess)
{
    ASSERT_TRUE(QFileInfo::exists(kHost)) << qPrintable(kHost);
    HostProcess host;
    host.start();
    ASSERT_TRUE(host.process.waitForStarted(10000));
    // The probe closes the window after its first frame, as the user would;
    // nothing else ends the program.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return host.process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)))
        << host.process.readAllStandardError().toStdString();
    EXPECT_TRUE(host.process.readAllStandardOutput().contains("first-frame"));
    EXPECT_EQ(host.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.process.exitCode(), 0) << host.process.readAllStandardError().toStdString();
    // The window's frame was remembered on the way out.
    QSettings settings(host.profile.filePath("config/OrvApp/OrvApp.conf"), QSettings::IniFormat);
    EXPECT_TRUE(settings.value("mainWindow/size").toSize().isValid()) << qPrintable(settings.fileName());
}

// Two sessions of one user on one profile, each with its own runtime folder
// (so the later start cannot hand over to the first): the later one says
// that the program already runs for this profile and changes nothing of it.
// A first program killed outright leaves its lock file behind, which the
// next start takes over.
TEST(HostProcess, SecondSessionOnTheSameProfileSaysSoAndChangesNothing)
{
    ASSERT_TRUE(QFileInfo::exists(kHost)) << qPrintable(kHost);
    HostProcess first;
    ASSERT_NO_FATAL_FAILURE(startHoldingItsProfile(first));
    const QString lock = first.profile.filePath("data/OrvApp/OrvApp/orvapp.lock");

    HostProcess second;
    const QString said = runInAnotherSession(second, first);
    EXPECT_TRUE(said.contains("already running for this profile")) << qPrintable(said);
    EXPECT_TRUE(second.process.readAllStandardOutput().contains("first-frame")) << "the message shows in a window";
    EXPECT_EQ(second.process.exitCode(), 0);
    // It left the first's lock alone and did not run as the program (which
    // keeps its window's frame on the way out). The first goes on writing
    // its own files meanwhile, so the folders are not compared.
    qint64 holder = 0;
    QString host;
    QString name;
    EXPECT_TRUE(QLockFile(lock).getLockInfo(&holder, &host, &name));
    EXPECT_EQ(holder, first.process.processId());
    EXPECT_FALSE(QSettings(first.profile.filePath("config/OrvApp/OrvApp.conf"), QSettings::IniFormat).contains("mainWindow/size"));
    EXPECT_EQ(first.process.state(), QProcess::Running);

    first.process.kill();
    ASSERT_TRUE(first.process.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(lock)) << "a killed program leaves its lock";
    HostProcess third;
    const QString thirdSaid = runInAnotherSession(third, first);
    EXPECT_FALSE(thirdSaid.contains("already running")) << qPrintable(thirdSaid);
    EXPECT_EQ(third.process.exitCode(), 0);
    // It ran as the program: the window's frame was kept on the way out.
    QSettings settings(first.profile.filePath("config/OrvApp/OrvApp.conf"), QSettings::IniFormat);
    EXPECT_TRUE(settings.value("mainWindow/size").toSize().isValid());
}

// The data folder of a running program removed (by the person, or by a tool
// that cleans folders up): a start in another session on the same profile
// still finds the program running and says so, where it would otherwise run
// on the profile beside the first, each with its own database file.
TEST(HostProcess, SecondSessionAfterTheDataFolderWasRemovedSaysSo)
{
    ASSERT_TRUE(QFileInfo::exists(kHost)) << qPrintable(kHost);
    HostProcess first;
    ASSERT_NO_FATAL_FAILURE(startHoldingItsProfile(first));
    ASSERT_TRUE(QDir(first.profile.filePath("data/OrvApp/OrvApp")).removeRecursively());

    HostProcess second;
    const QString said = runInAnotherSession(second, first);
    EXPECT_TRUE(said.contains("already running for this profile")) << qPrintable(said);
    EXPECT_EQ(first.process.state(), QProcess::Running);
    first.process.kill();
    ASSERT_TRUE(first.process.waitForFinished(10000));
}

// The first start on a laptop's screen and on a large one: the window opens
// whole inside the screen, centred (the frame kept on the way out is the one
// it opened with).
TEST(HostProcess, FirstStartOpensInsideTheScreen)
{
    ASSERT_TRUE(QFileInfo::exists(kHost)) << qPrintable(kHost);
    for (const QRect screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        HostProcess host;
        host.placeOnScreen(screen);
        host.start();
        ASSERT_TRUE(host.process.waitForStarted(10000));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return host.process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)))
            << host.process.readAllStandardError().toStdString();
        EXPECT_EQ(host.process.exitCode(), 0) << host.process.readAllStandardError().toStdString();
        QSettings settings(host.profile.filePath("config/OrvApp/OrvApp.conf"), QSettings::IniFormat);
        const QRect frame(settings.value("mainWindow/position").toPoint(), settings.value("mainWindow/size").toSize());
        // Where the first frame puts it; the platform may move it by the
        // width of its own frame (2 pixels offscreen).
        const QRect expected = WindowFrame::firstFrame(screen);
        EXPECT_EQ(frame.size(), expected.size());
        EXPECT_LE((frame.topLeft() - expected.topLeft()).manhattanLength(), 8) << frame.x() << "," << frame.y();
        EXPECT_TRUE(screen.contains(frame));
    }
}

// A session's end (SIGTERM, as a service manager sends it too), Ctrl-C in a
// terminal (SIGINT) and a closed terminal (SIGHUP) end the program as closing
// its window does: the window's frame is kept, and the program goes the whole
// way out that follows the last window's close (a normal exit, the profile's
// lock let go), instead of being cut where it stood.
TEST(HostProcess, ASignalToEndQuitsAsClosingTheWindowDoes)
{
    ASSERT_TRUE(QFileInfo::exists(kHost)) << qPrintable(kHost);
    const QRect screen(0, 0, 1366, 768);
    const std::pair<const char *, int> endings[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto &[name, number] : endings) {
        SCOPED_TRACE(name);
        HostProcess host;
        host.placeOnScreen(screen);
        host.afterFirstFrame = "report";
        host.start();
        ASSERT_TRUE(host.process.waitForStarted(10000));
        QByteArray output;
        ASSERT_TRUE(TestEnv::waitUntil(
            [&] {
                output += host.process.readAllStandardOutput();
                return output.contains("first-frame") || host.process.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(60)));
        ASSERT_EQ(host.process.state(), QProcess::Running) << host.process.readAllStandardError().toStdString();
        const QString folder = host.profile.filePath("data/OrvApp/OrvApp");
        ASSERT_TRUE(QFileInfo::exists(folder + "/orvapp.lock"));

        ASSERT_EQ(::kill(pid_t(host.process.processId()), number), 0);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return host.process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
        const std::string said = host.process.readAllStandardError().toStdString();
        EXPECT_EQ(host.process.exitStatus(), QProcess::NormalExit) << said;
        EXPECT_EQ(host.process.exitCode(), 0) << said;
        QSettings settings(host.profile.filePath("config/OrvApp/OrvApp.conf"), QSettings::IniFormat);
        const QRect frame(settings.value("mainWindow/position").toPoint(), settings.value("mainWindow/size").toSize());
        const QRect expected = WindowFrame::firstFrame(screen);
        EXPECT_EQ(frame.size(), expected.size()) << "the window's size is kept";
        EXPECT_TRUE(settings.contains("mainWindow/position")) << "the window's place is kept";
        EXPECT_LE((frame.topLeft() - expected.topLeft()).manhattanLength(), 8) << frame.x() << "," << frame.y();
        EXPECT_FALSE(QFileInfo::exists(folder + "/orvapp.lock")) << "the program went its whole way out";
    }
}

// The window and the first page are Qt Quick alone: nothing reads Qt Quick
// Controls before the first frame (the program's own import trace, on the
// output it shares with the probe's line, shows the order).
TEST(HostProcess, TheFirstFrameComesBeforeQtQuickControlsIsRead)
{
    ASSERT_TRUE(QFileInfo::exists(kHost)) << qPrintable(kHost);
    HostProcess host;
    host.afterFirstFrame = "exit";
    host.variables.insert("QML_IMPORT_TRACE", "1");
    host.process.setProcessChannelMode(QProcess::MergedChannels);
    host.start();
    ASSERT_TRUE(host.process.waitForStarted(10000));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return host.process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
    const QByteArray output = host.process.readAll();
    const qsizetype frame = output.indexOf("first-frame");
    ASSERT_GE(frame, 0) << output.right(4000).toStdString();
    const qsizetype own = output.indexOf("OrvApp/qmldir");
    EXPECT_TRUE(own >= 0 && own < frame) << "the trace shows the application's own module";
    EXPECT_EQ(output.indexOf("QtQuick/Controls/"), -1) << "Qt Quick Controls was read before the first frame";
}

// The start-up benchmark's second point: with the probe set to "page" the
// program runs past its first frame until a frame shows the page the user
// acts on (for a new user the welcome page), names it and ends.
TEST(HostProcess, ThePageProbeNamesTheFirstPageTheUserActsOn)
{
    ASSERT_TRUE(QFileInfo::exists(kHost)) << qPrintable(kHost);
    HostProcess host;
    host.afterFirstFrame = "page";
    host.start();
    ASSERT_TRUE(host.process.waitForStarted(10000));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return host.process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
    const QByteArray output = host.process.readAllStandardOutput();
    const qsizetype frame = output.indexOf("first-frame ");
    const qsizetype page = output.indexOf("page-up welcome\n");
    EXPECT_GE(frame, 0) << output.toStdString();
    EXPECT_GT(page, frame) << output.toStdString() << host.process.readAllStandardError().toStdString();
    EXPECT_EQ(host.process.exitCode(), 0);
}

// What `cmake --install` puts in a package (DESTDIR) runs on a fresh profile
// and shows its first frame: the program is whole on its own, with nothing of
// the build folder.
TEST(HostProcess, TheInstalledProgramShowsItsFirstFrame)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", package.path());
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(ORVAPP_CMAKE_COMMAND),
                  {"--install", ORVAPP_BINARY_DIR, "--prefix", "/usr"});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QString program = package.filePath("usr/bin/orvapp");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(package.filePath("usr/share/applications/app.orvapp.OrvApp.desktop")));

    HostProcess host;
    host.program = program;
    host.start();
    ASSERT_TRUE(host.process.waitForStarted(10000));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return host.process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)))
        << host.process.readAllStandardError().toStdString();
    EXPECT_TRUE(host.process.readAllStandardOutput().contains("first-frame"))
        << host.process.readAllStandardError().toStdString();
    EXPECT_EQ(host.process.exitCode(), 0);
}

} // namespace
