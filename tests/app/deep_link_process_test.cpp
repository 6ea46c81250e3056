// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/deep_links/local_socket_deep_link_source.h"
#include "platform/deep_links/open_url_deep_link_source.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char *kServerVariable = "ORVAPP_TEST_LINK_SERVER";

struct Received {
    explicit Received(DeepLinkSource &source)
    {
        QObject::connect(&source, &DeepLinkSource::linkReceived, [this](const QUrl &u) { links << u; });
    }
    QList<QUrl> links;
};

/// Counts the link source's warnings (each refused message gives at least one).
class RefusalCount {
public:
    RefusalCount()
    {
        s_count = &m_count;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &) {
            if (type == QtWarningMsg && QByteArray(context.category) == "orvapp.links")
                ++*s_count;
        });
    }
    ~RefusalCount()
    {
        qInstallMessageHandler(m_previous);
        s_count = nullptr;
    }
    [[nodiscard]] int value() const { return m_count; }

private:
    static inline int *s_count = nullptr;
    int m_count = 0;
    QtMessageHandler m_previous = nullptr;
};

/// Starts this test program as a later start that hands the reset-password
/// link to the instance listening on `name` (DISABLED_SecondInstance).
void startSecondInstance(QProcess &second, const QString &name)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kServerVariable, name);
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=DeepLinkProcesses.DISABLED_SecondInstance", "--gtest_also_run_disabled_tests"});
}

// The first instance (it holds its profile's lock) listens; a later start
// (the lock is held) hands its link over and exits; one that finds nobody
// listening (another session on the profile) hands nothing over.
TEST(DeepLinkProcesses, SecondStartHandsItsLinkToTheFirst)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("links");
    EXPECT_FALSE(LocalSocketDeepLinkSource::handOver({"orvapp", "orvapp:///login"}, name));
    LocalSocketDeepLinkSource::Claim first = LocalSocketDeepLinkSource::listenAsFirst(
        {"orvapp", "orvapp:///email-confirmed", "--verbose", "/tmp/file"}, name);
    ASSERT_TRUE(first.source);
    EXPECT_FALSE(first.forwarded);
    Received received(*first.source);
    first.source->activate(); // the start link of this instance comes first
    ASSERT_EQ(received.links, QList<QUrl>{QUrl("orvapp:///email-confirmed")});

    QProcess second;
    startSecondInstance(second, name);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return received.links.size() == 2; }, std::chrono::seconds(20)))
        << second.readAll().toStdString();
    EXPECT_EQ(received.links[1], QUrl("https://orvapp.app/reset-password?code=abc"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return second.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
}

// Run only as the second process of the test above.
TEST(DeepLinkProcesses, DISABLED_SecondInstance)
{
    const QString name = qEnvironmentVariable(kServerVariable);
    if (name.isEmpty())
        GTEST_SKIP();
    EXPECT_TRUE(LocalSocketDeepLinkSource::handOver({"orvapp", "https://orvapp.app/reset-password?code=abc"}, name));
}

// The first instance's socket takes connections from its start on, owner
// only: what a later start hands over before the router listens is kept and
// given to the router once it does.
TEST(DeepLinkProcesses, ALinkHandedOverBeforeTheRouterListensIsKeptForIt)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("links");
    LocalSocketDeepLinkSource::Claim first = LocalSocketDeepLinkSource::listenAsFirst({"orvapp"}, name);
    ASSERT_TRUE(first.source);
    EXPECT_EQ(first.source->serverName(), name);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(name).permissions() & others, QFile::Permissions());
    Received received(*first.source);

    QProcess second;
    startSecondInstance(second, name);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return second.state() == QProcess::NotRunning; }, std::chrono::seconds(20)));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    TestEnv::drainEvents();
    EXPECT_TRUE(received.links.isEmpty());

    first.source->activate();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !received.links.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(received.links, QList<QUrl>{QUrl("https://orvapp.app/reset-password?code=abc")});
}

TEST(DeepLinkProcesses, StaleSocketIsTakenOverAndBadMessagesAreRefused)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("links");
    {
        // What a crashed instance leaves behind.
        QFile stale(name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    LocalSocketDeepLinkSource::Claim claim = LocalSocketDeepLinkSource::claim({"orvapp"}, name);
    ASSERT_TRUE(claim.source);
    Received received(*claim.source);
    claim.source->activate();

    RefusalCount refusals;
    auto send = [&](const QByteArray &bytes) {
        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    };
    // Each bad message is refused before the next one goes out.
    send("javascript:alert(1)\nnot a link\n");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return refusals.value() == 2; }));
    send(QByteArray(20000, 'a') + "\n");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return refusals.value() >= 3; }));
    send("orvapp:///email-confirmed\n");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !received.links.isEmpty(); }));
    EXPECT_EQ(received.links, QList<QUrl>{QUrl("orvapp:///email-confirmed")});
}

// The tail of a refused over-long line is no link of its own: everything up
// to the next newline goes with it, whether the line arrives whole or its
// start was refused before the rest came.
TEST(DeepLinkProcesses, TailOfAnOverLongLineIsDiscarded)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("links");
    LocalSocketDeepLinkSource::Claim claim = LocalSocketDeepLinkSource::claim({"orvapp"}, name);
    ASSERT_TRUE(claim.source);
    Received received(*claim.source);
    claim.source->activate();

    const QByteArray forged = QByteArray(4097, 'a') + "orvapp:///login";
    const QByteArray last = "orvapp:///email-confirmed\n";
    const QList<QList<QByteArray>> messages = {
        {forged + "\n" + last},                       // all at once
        {QByteArray(5000, 'b'), forged + "\n" + last}, // refused while its newline is still to come
    };
    for (const QList<QByteArray> &parts : messages) {
        received.links.clear();
        RefusalCount refusals;
        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(1000));
        for (const QByteArray &part : parts) {
            const int before = refusals.value();
            socket.write(part);
            socket.waitForBytesWritten(1000);
            if (&part != &parts.last()) { // the source has refused this part before the next one goes out
                ASSERT_TRUE(TestEnv::waitUntil([&] { return refusals.value() > before; }));
            }
        }
        ASSERT_TRUE(TestEnv::waitUntil([&] { return received.links.contains(QUrl("orvapp:///email-confirmed")); }));
        EXPECT_EQ(received.links, QList<QUrl>{QUrl("orvapp:///email-confirmed")});
        socket.disconnectFromServer();
    }
}

TEST(DeepLinkProcesses, OpenUrlEventsBecomeLinks)
{
    OpenUrlDeepLinkSource source;
    Received received(source);
    source.activate();
    QFileOpenEvent event(QUrl("orvapp:///reset-password?code=1"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    QFileOpenEvent file(QStringLiteral("/tmp/some.hex"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &file);
    EXPECT_EQ(received.links, QList<QUrl>{QUrl("orvapp:///reset-password?code=1")});
}

} // namespace
