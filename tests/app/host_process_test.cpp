#include "support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kHost = QStringLiteral(ORVAPP_BINARY_DIR "/orvapp");

/// The host program started offscreen on a profile of its own (signed out),
/// its window closed as soon as it is drawn.
struct HostProcess {
    QTemporaryDir profile;
    QProcess process;

    void start(const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *folder : {"config", "data", "cache", "state", "runtime"})
            QDir(profile.path()).mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(profile.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("HOME", profile.path());
        env.insert("XDG_CONFIG_HOME", profile.filePath("config"));
        env.insert("XDG_DATA_HOME", profile.filePath("data"));
        env.insert("XDG_CACHE_HOME", profile.filePath("cache"));
        env.insert("XDG_STATE_HOME", profile.filePath("state"));
        env.insert("XDG_RUNTIME_DIR", profile.filePath("runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORVAPP_FIRST_FRAME_PROBE", "close");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        process.setProcessEnvironment(env);
        process.start(kHost, arguments);
    }
};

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

} // namespace
