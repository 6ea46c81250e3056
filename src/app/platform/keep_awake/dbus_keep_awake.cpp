// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keep_awake/dbus_keep_awake.h"

#include "core/utils/logging.h"
#include "platform/dbus_reply.h"

#include <QDBusMessage>

namespace {

// Asks the screen saver service on the session bus first and logind on the system bus only when
// that fails. The side that agrees stores its cookie or descriptor and enters itself in m_holder,
// which release() reads to know what to undo. These members have no lock of their own: the calls
// must not overlap, which KeepAwake::settle() ensures by making them under its mutex.
bool usable(const std::optional<QDBusConnection> &bus)
{
    return bus && bus->isConnected();
}

QString describe(const QDBusMessage &reply)
{
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

} // namespace

DBusKeepAwake::DBusKeepAwake()
    : m_defaultBuses(true)
{
}

DBusKeepAwake::DBusKeepAwake(std::optional<QDBusConnection> sessionBus, std::optional<QDBusConnection> systemBus,
                             QString appName)
    : m_session(std::move(sessionBus))
    , m_system(std::move(systemBus))
    , m_appName(std::move(appName))
{
}

QCoro::Task<bool> DBusKeepAwake::acquire()
{
    // Only the default constructor sets this flag, so a bus left out on purpose in the other one
    // is not replaced by the real bus.
    if (m_defaultBuses) {
        // Reached only now: most runs never write to a board.
        m_defaultBuses = false;
        m_session = QDBusConnection::sessionBus();
        m_system = QDBusConnection::systemBus();
    }
    auto screenSaver = inhibitScreenSaver();
    if (co_await std::move(screenSaver))
        co_return true;
    auto logind = inhibitLogind();
    co_return co_await std::move(logind);
}

QCoro::Task<bool> DBusKeepAwake::inhibitScreenSaver()
{
    if (!usable(m_session)) {
        qCInfo(lcCore) << "Keep-awake: no session bus";
        co_return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverInterface,
                                                       QStringLiteral("Inhibit"));
    call << m_appName << m_reason;
    const QDBusMessage reply = co_await dbusReply(m_session->asyncCall(call, int(kCallTimeout.count())));
    // An error and an answer without a cookie both count as a refusal, which sends acquire() on to
    // logind.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcCore) << "Keep-awake: the screen saver refused to be inhibited:" << describe(reply);
        co_return false;
    }
    // UnInhibit needs this same cookie to name the request it ends.
    m_cookie = reply.arguments().constFirst().toUInt();
    m_holder = Holder::screenSaver;
    co_return true;
}

QCoro::Task<bool> DBusKeepAwake::inhibitLogind()
{
    if (!usable(m_system)) {
        qCInfo(lcCore) << "Keep-awake: no system bus";
        co_return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindInterface, QStringLiteral("Inhibit"));
    // The colon joins two kinds of lock in one request; "block" holds them off until the lock is
    // released, where "delay" would only postpone sleep for a short time.
    call << QStringLiteral("idle:sleep") << m_appName << m_reason << QStringLiteral("block");
    const QDBusMessage reply = co_await dbusReply(m_system->asyncCall(call, int(kCallTimeout.count())));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcCore) << "Keep-awake: logind refused an inhibitor lock:" << describe(reply);
        co_return false;
    }
    const auto fd = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    // An argument of another type also converts to an invalid descriptor and ends here.
    if (!fd.isValid()) {
        qCInfo(lcCore) << "Keep-awake: logind answered without a lock";
        co_return false;
    }
    // Our copy keeps the descriptor open after the reply is destroyed, and with it the lock.
    m_lock = fd;
    m_holder = Holder::logind;
    co_return true;
}

QCoro::Task<void> DBusKeepAwake::release()
{
    // Cleared before the first wait, so a repeated release finds nothing to undo, even if the
    // service refuses this one.
    const Holder holder = std::exchange(m_holder, Holder::none);
    if (holder == Holder::logind) {
        // The lock is the descriptor: dropping our copy closes it.
        m_lock = QDBusUnixFileDescriptor();
        co_return;
    }
    if (holder != Holder::screenSaver || !usable(m_session))
        co_return;
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverInterface,
                                                       QStringLiteral("UnInhibit"));
    // The cookie goes out as an unsigned integer, the type the method's signature asks for.
    call << std::exchange(m_cookie, 0u);
    const QDBusMessage reply = co_await dbusReply(m_session->asyncCall(call, int(kCallTimeout.count())));
    if (reply.type() != QDBusMessage::ReplyMessage)
        qCInfo(lcCore) << "Keep-awake: the screen saver refused to be released:" << describe(reply);
}
