// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/notifications/dbus_local_notifications.h"
#include "support/private_session_bus.h"
#include "support/test_env.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QSet>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

/// A desktop notification service of our own: keeps what it is sent, hands
/// out ids, and announces closed notifications like a real one.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One accepted call, its fields in the order in which the slot's braces fill them; the icon is
    // not kept.
    struct Notify {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    QList<Notify> notifies;
    QList<uint> closeRequests;
    QSet<uint> onScreen;
    // The first notification gets 41 and the next new one 42, numbers the tests compare with. 0 is
    // never handed out, as it stands for "replaces nothing".
    uint nextId = 41;
    bool refuse = false;

    /// The service closes `id` on its own (expired, dismissed by the user).
    void closeByItself(uint id)
    {
        // Taken off the screen before the signal goes out, so a later call naming this id gets a
        // new one. Reason 1 means expired.
        onScreen.remove(id);
        Q_EMIT NotificationClosed(id, 1);
    }

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(appIcon);
        if (refuse) {
            // The error reply replaces the normal one, so the 0 returned below never reaches the
            // caller. A refused call is not recorded and uses up no id.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("no notifications"));
            return 0;
        }
        notifies.append({appName, replacesId, summary, body, actions, hints, timeout});
        // An id is reused only while it is on screen: replacing 41 while it shows gives 41 again
        // and leaves nextId alone, but once 41 is closed the same request gives 42.
        const uint id = replacesId != 0 && onScreen.contains(replacesId) ? replacesId : nextId++;
        onScreen.insert(id);
        return id;
    }
    void CloseNotification(uint id)
    {
        closeRequests.append(id);
        // Every request is recorded above, but the signal goes out only for an id that was on
        // screen. Reason 3 means closed by a call.
        if (onScreen.remove(id))
            Q_EMIT NotificationClosed(id, 3);
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
};

/// A private session bus with the fake service on it.
class DBusNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and the test body does not run; TearDown still does, with a
        // null pointer, which reset accepts.
        if (!bus.isRunning())
            GTEST_SKIP() << bus.skipReason().toStdString() << ": the D-Bus notifications are not tested here";
        QDBusConnection serverBus = bus.connect(QStringLiteral("fake-server"));
        ASSERT_TRUE(serverBus.isConnected()) << serverBus.lastError().message().toStdString();
        ASSERT_TRUE(serverBus.registerObject(DBusLocalNotifications::kPath, &server,
                                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        // The name is taken only after the object is registered, so whoever finds the service also
        // finds the object behind it.
        ASSERT_TRUE(serverBus.registerService(DBusLocalNotifications::kService));
        QDBusConnection clientBus = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(clientBus.isConnected());
        notifications = std::make_unique<DBusLocalNotifications>(clientBus);
        ASSERT_TRUE(TestEnv::run(notifications->initialize()));
    }

    void TearDown() override { notifications.reset(); }

    // Uses id 0 each time, so a second call replaces the first notification while it is still
    // shown. Waits for the task and rethrows its exception.
    void show(const QString &body) { TestEnv::run(notifications->show(0, QStringLiteral("OrvApp"), body)); }

    // Declared first and so destroyed last, after the server and the client that use it.
    PrivateSessionBus bus;
    FakeNotificationServer server;
    std::unique_ptr<DBusLocalNotifications> notifications;
};

TEST_F(DBusNotificationsTest, ShowingTheSameIdReplacesTheNotification)
{
    EXPECT_TRUE(TestEnv::run(notifications->requestPermission({.alert = true, .sound = false, .badge = false})));
    show(QStringLiteral("in progress"));
    show(QStringLiteral("completed"));

    ASSERT_EQ(server.notifies.size(), 2);
    const auto &first = server.notifies[0];
    EXPECT_EQ(first.appName, "OrvApp");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, "OrvApp");
    EXPECT_EQ(first.body, "in progress");
    EXPECT_TRUE(first.actions.isEmpty());
    EXPECT_EQ(first.hints.value("suppress-sound").toBool(), true);
    // The desktop finds the application's name and icon through its entry.
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "orvapp");
    EXPECT_EQ(first.timeout, -1);
    // The second call carries the 41 returned for the first, which is still on screen, so the
    // service answers 41 again and only one notification remains.
    EXPECT_EQ(server.notifies[1].replacesId, 41u);
    EXPECT_EQ(server.onScreen, QSet<uint>{41});
    EXPECT_EQ(notifications->serviceId(0), 41u);
}

TEST_F(DBusNotificationsTest, CancelClosesWhatIsOnScreenAndNothingElse)
{
    TestEnv::run(notifications->cancel(0)); // nothing shown yet: no request
    EXPECT_TRUE(server.closeRequests.isEmpty());

    // A cancel made right after a show goes out after it.
    QCoro::Task<void> shown = notifications->show(0, QStringLiteral("OrvApp"), QStringLiteral("in progress"));
    // The show has not been waited for, and its service id is known only from the reply. The
    // cancel must wait for that reply to be able to ask for 41.
    TestEnv::run(notifications->cancel(0));
    EXPECT_EQ(server.closeRequests, QList<uint>{41});
    EXPECT_TRUE(server.onScreen.isEmpty());
    EXPECT_EQ(notifications->serviceId(0), 0u);

    show(QStringLiteral("again"));
    EXPECT_EQ(server.notifies.last().replacesId, 0u);
}

TEST_F(DBusNotificationsTest, ANotificationClosedByTheServiceIsNotReplacedLater)
{
    show(QStringLiteral("completed"));
    server.closeByItself(41);
    // The signal comes over the bus and needs the event loop. Showing again before it is handled
    // could still send 41 as the id to replace.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notifications->serviceId(0) == 0; }));
    show(QStringLiteral("in progress"));
    EXPECT_EQ(server.notifies.last().replacesId, 0u);
    EXPECT_EQ(server.onScreen, QSet<uint>{42});
}

TEST_F(DBusNotificationsTest, ARefusedNotificationFails)
{
    server.refuse = true;
    EXPECT_THROW(show(QStringLiteral("in progress")), LocalNotificationError);
    EXPECT_EQ(notifications->serviceId(0), 0u);
}

/// Collects every log line of the process while it lives.
class LogLines {
public:
    LogLines()
    {
        // Set before the handler is installed, since a message may arrive at once. A Qt message
        // handler is a plain function pointer that can capture nothing, hence the static pointer
        // and the limit of one living instance.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
            s_lines->append({type, msg});
        });
    }
    ~LogLines()
    {
        // The old handler comes back before the pointer is cleared, so no later message is
        // appended through null.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QList<std::pair<QtMsgType, QString>> lines() const { return m_lines; }

private:
    static inline QList<std::pair<QtMsgType, QString>> *s_lines = nullptr;
    QList<std::pair<QtMsgType, QString>> m_lines;
    QtMessageHandler m_previous = nullptr;
};

// A desktop without a session bus (a bare window manager, a container): said
// once at start; the synchronisation's notifications then show nothing and
// neither fail nor log.
TEST(DBusNotificationsWithoutBus, OneLineAtStartThenQuietlyNothing)
{
    DBusLocalNotifications notifications(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                        QStringLiteral("no-bus")));
    // Created after the connection attempt, so only lines logged from initialize onwards count.
    LogLines log;
    EXPECT_FALSE(TestEnv::run(notifications.initialize()));
    // Several rounds, because a line logged per call would push the count past the single one
    // expected below.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(TestEnv::run(notifications.show(0, QStringLiteral("OrvApp"), QStringLiteral("x"))));
        EXPECT_NO_THROW(TestEnv::run(notifications.cancel(0)));
    }
    EXPECT_EQ(notifications.serviceId(0), 0u);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].first, QtInfoMsg);
    EXPECT_TRUE(lines[0].second.contains("session bus")) << lines[0].second.toStdString();
    // Qt keeps a named connection until it is removed by name, even when no object uses it any
    // more.
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

} // namespace

#include "dbus_notifications_test.moc"
