// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keep_awake/dbus_keep_awake.h"
#include "platform/keep_awake/recording_keep_awake.h"
#include "support/private_session_bus.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

/// The desktop's screen saver as far as inhibiting goes: hands out cookies
/// and keeps the ones still held.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    // Cookies handed out and not yet returned. A refused request adds nothing here.
    QList<uint> held;
    uint nextCookie = 7;
    bool refuse = false;

public Q_SLOTS:
    // The call is recorded before the refusal is decided, so a test can also count the requests
    // that were turned down.
    uint Inhibit(const QString &appName, const QString &reason)
    {
        calls.append(QStringLiteral("Inhibit %1: %2").arg(appName, reason));
        if (refuse) {
            // The error is the reply the caller gets. The 0 returned after it is not sent as a
            // cookie.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not now"));
            return 0;
        }
        held.append(nextCookie);
        // Post-increment: the first caller gets 7, the value just put in `held`, and the next
        // would get 8.
        return nextCookie++;
    }
    void UnInhibit(uint cookie)
    {
        calls.append(QStringLiteral("UnInhibit %1").arg(cookie));
        held.removeAll(cookie);
    }
};

/// logind's manager as far as inhibitor locks go: hands out the write end of
/// a pipe; the lock is held for as long as that end is open anywhere.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    QStringList calls;
    // Stays -1 until a lock has been handed out, which the destructor and lockReleased() both
    // check.
    int readEnd = -1;

    ~FakeLogind() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
    }

    /// Every copy of the lock has been closed.
    bool lockReleased() const
    {
        char byte;
        // Nothing is ever written to the pipe, so read() returns 0 (end of file) only once no
        // write end is open. While one is open, the non-blocking read fails with -1.
        return readEnd >= 0 && ::read(readEnd, &byte, 1) == 0;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        calls.append(QStringList{what, who, why, mode}.join(QLatin1Char('|')));
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        // This end stays with the fake to watch the lock. It has to be non-blocking, or
        // lockReleased() would hang while the lock is held.
        readEnd = fds[0];
        ::fcntl(readEnd, F_SETFL, O_NONBLOCK);
        // The wrapper owns its own duplicate, so the local write end must be closed too. Left
        // open, it would keep the pipe from ever reaching end of file.
        QDBusUnixFileDescriptor lock(fds[1]); // dups
        ::close(fds[1]);
        return lock;
    }
};

// Runs the fakes and the code under test on one private bus through two separate connections, so
// calls travel over the bus as they would between processes. A test offers only the services it
// wants found.
class DBusKeepAwakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << bus.skipReason().toStdString() << ": the D-Bus keep-awake is not tested here";
        services = bus.connect(QStringLiteral("desktop"));
        ASSERT_TRUE(services.isConnected());
        client = bus.connect(QStringLiteral("orvapp"));
        ASSERT_TRUE(client.isConnected());
    }

    void offerScreenSaver()
    {
        // The object is registered before the name, so whoever sees the service on the bus also
        // finds its object.
        ASSERT_TRUE(services.registerObject(DBusKeepAwake::kScreenSaverPath, &screenSaver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(services.registerService(DBusKeepAwake::kScreenSaverService));
    }
    void offerLogind()
    {
        ASSERT_TRUE(services.registerObject(DBusKeepAwake::kLogindPath, &logind, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(services.registerService(DBusKeepAwake::kLogindService));
    }

    // Declared first and so destroyed last: the connections and the fakes registered on them go
    // before the bus does.
    PrivateSessionBus bus;
    QDBusConnection services{QString()};
    QDBusConnection client{QString()};
    FakeScreenSaver screenSaver;
    FakeLogind logind;
};

TEST_F(DBusKeepAwakeTest, ScreenSaverIsInhibitedOnceForOverlappingHoldersAndReleasedByTheLast)
{
    offerScreenSaver();
    // The private bus serves as both connections the constructor takes.
    DBusKeepAwake keepAwake(client, client);

    TestEnv::run(keepAwake.enable());
    TestEnv::run(keepAwake.enable()); // a second operation overlaps
    EXPECT_EQ(screenSaver.calls, QStringList{"Inhibit OrvApp: Writing to a control board"});
    EXPECT_EQ(screenSaver.held, QList<uint>{7});
    EXPECT_EQ(keepAwake.holder(), DBusKeepAwake::Holder::screenSaver);

    TestEnv::run(keepAwake.disable());
    EXPECT_EQ(screenSaver.held, QList<uint>{7}) << "one operation still runs";
    TestEnv::run(keepAwake.disable());
    EXPECT_EQ(screenSaver.calls.last(), "UnInhibit 7");
    EXPECT_TRUE(screenSaver.held.isEmpty());
    EXPECT_FALSE(keepAwake.isHeld());

    TestEnv::run(keepAwake.disable()); // nothing held: nothing sent
    // The two calls are the one Inhibit and the one UnInhibit. The surplus disable() added none.
    EXPECT_EQ(screenSaver.calls.size(), 2);
}

TEST_F(DBusKeepAwakeTest, WithoutAScreenSaverALogindLockIsHeldUntilReleased)
{
    offerLogind();
    DBusKeepAwake keepAwake(client, client);

    TestEnv::run(keepAwake.enable());
    // The fields follow the order of the fake's parameters: what, who, why, mode.
    EXPECT_EQ(logind.calls, QStringList{"idle:sleep|OrvApp|Writing to a control board|block"});
    EXPECT_EQ(keepAwake.holder(), DBusKeepAwake::Holder::logind);
    EXPECT_FALSE(logind.lockReleased());

    TestEnv::run(keepAwake.disable());
    // The bus library lets go of the descriptors of a reply when its last
    // message object goes, which may be a deferred deletion away.
    EXPECT_TRUE(TestEnv::waitUntil([&] {
        // Deferred deletions are asked for by type, because plain event processing may leave them
        // queued when no event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return logind.lockReleased();
    }));
    EXPECT_EQ(keepAwake.holder(), DBusKeepAwake::Holder::none);
}

TEST_F(DBusKeepAwakeTest, RefusedEverywhereIsNoFailure)
{
    offerScreenSaver();
    screenSaver.refuse = true; // and no logind on this bus
    DBusKeepAwake keepAwake(client, client);

    EXPECT_NO_THROW(TestEnv::run(keepAwake.enable()));
    EXPECT_FALSE(keepAwake.isHeld());
    // The count follows the enable() calls and not the outcome: it is 1 although nothing is held,
    // so the matching disable() still balances it.
    EXPECT_EQ(keepAwake.holders(), 1);
    EXPECT_NO_THROW(TestEnv::run(keepAwake.disable()));
    EXPECT_EQ(screenSaver.calls.size(), 1) << "nothing to release";
}

TEST(KeepAwakeWithoutBus, SwitchingOnAndOffNeverThrows)
{
    const QString name = QStringLiteral("keep-awake-no-bus");
    {
        // No socket exists at this path, so the connection is never established, and the second
        // one is absent altogether.
        DBusKeepAwake keepAwake(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name),
                                std::nullopt);
        EXPECT_NO_THROW(TestEnv::run(keepAwake.enable()));
        EXPECT_FALSE(keepAwake.isHeld());
        EXPECT_NO_THROW(TestEnv::run(keepAwake.disable()));
        EXPECT_EQ(keepAwake.holders(), 0);
    }
    // Done after the inner scope, when the object using the connection is gone. The name must be
    // the one it was opened under.
    QDBusConnection::disconnectFromBus(name);
}

TEST(KeepAwakeHolders, AnOffWaitingForItsOnIsNotOvertaken)
{
    RecordingKeepAwake keepAwake;
    // Both tasks are created before either is waited for, so the off is requested while the on may
    // still be under way. The recorded requests must keep the order of the calls.
    auto on = keepAwake.enable();
    auto off = keepAwake.disable();
    TestEnv::run(std::move(on));
    TestEnv::run(std::move(off));
    auto again = keepAwake.enable();
    TestEnv::run(std::move(again));
    TestEnv::run(keepAwake.disable());
    EXPECT_EQ(keepAwake.requests, (QStringList{"on", "off", "on", "off"}));
}

} // namespace

#include "keep_awake_test.moc"
