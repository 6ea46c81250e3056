// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/deep_links/local_socket_deep_link_source.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

// Passes links between starts of the program over a local socket: a start sends the links among
// its arguments, one per line, to the instance that listens, or becomes the listener and delivers
// them through its own source. On the listening side accept() checks who is at the other end of a
// connection, and read() takes its lines apart, emitting activationRequested() ahead of an
// accepted link and alone for an empty line. The byte count and the discarding state live as
// properties on the socket, so they last from one readyRead to the next.
Q_LOGGING_CATEGORY(lcLinks, "orvapp.links")

namespace {
// One link per line; a connection may carry a handful of links, no more.
constexpr qint64 kMaxMessageBytes = 16 * 1024;
constexpr int kMaxLineLength = 4096;
constexpr int kConnectTimeoutMs = 1000;

bool acceptedScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("orvapp") || scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

/// Links go only between processes of one user.
bool peerIsSameUser(QLocalSocket *socket)
{
#ifdef Q_OS_LINUX
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials, so they do not depend on what the peer sends. A
    // failed query counts as another user.
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
#else
    Q_UNUSED(socket);
    return true; // the socket file itself is readable by the user only
#endif
}

/// Hands `links` to the instance listening on `name`; false when none listens
/// (or when the socket belongs to another user: the links may hold secrets).
bool forward(const QString &name, const QList<QUrl> &links)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    if (!peerIsSameUser(&socket)) {
        qCWarning(lcLinks) << "The link socket belongs to another user; links are not handed over";
        socket.abort();
        return false;
    }
    QByteArray message;
    // The full encoding leaves no raw newline inside a link, so the newline can mark its end.
    for (const QUrl &link : links)
        message += link.toString(QUrl::FullyEncoded).toUtf8() + '\n';
    if (message.isEmpty())
        message = "\n"; // just bring the window up
    socket.write(message);
    socket.flush();
    // The waits drive the socket without an event loop, so the bytes can leave before the local
    // object is destroyed. Connecting, writing and disconnecting wait up to 1000 ms each, about
    // three seconds for one call.
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    // The disconnect may be complete already, and waiting on an unconnected socket is not allowed.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

} // namespace

LocalSocketDeepLinkSource::LocalSocketDeepLinkSource(std::unique_ptr<QLocalServer> server)
    : m_server(std::move(server))
{
    // The unique_ptr owns the server; a QObject parent would delete it a second time.
    m_server->setParent(nullptr);
    connect(m_server.get(), &QLocalServer::newConnection, this, &LocalSocketDeepLinkSource::accept);
}

LocalSocketDeepLinkSource::~LocalSocketDeepLinkSource()
{
    m_server->close();
}

QString LocalSocketDeepLinkSource::defaultServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // With the runtime folder /run/user/1000 this gives /run/user/1000/orvapp-links. On Unix an
    // absolute path is the socket file itself.
    return QDir(folder).filePath(QStringLiteral("orvapp-links"));
}

QString LocalSocketDeepLinkSource::serverName() const
{
    return m_server->fullServerName();
}

QList<QUrl> LocalSocketDeepLinkSource::linksFromArguments(const QStringList &arguments)
{
    QList<QUrl> links;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].size() > kMaxLineLength)
            continue;
        // An option such as --quiet may parse as a relative URL, but it has no scheme and is
        // skipped without a message.
        const QUrl url(arguments[i], QUrl::StrictMode);
        if (url.isValid() && acceptedScheme(url))
            links << url;
    }
    return links;
}

LocalSocketDeepLinkSource::Claim LocalSocketDeepLinkSource::claim(const QStringList &arguments, const QString &serverName)
{
    if (handOver(arguments, serverName))
        return {nullptr, true};
    return listenAsFirst(arguments, serverName);
}

bool LocalSocketDeepLinkSource::handOver(const QStringList &arguments, const QString &serverName)
{
    return forward(serverName, linksFromArguments(arguments));
}

LocalSocketDeepLinkSource::Claim LocalSocketDeepLinkSource::listenAsFirst(const QStringList &arguments,
                                                                          const QString &serverName)
{
    const QList<QUrl> links = linksFromArguments(arguments);
    auto server = std::make_unique<QLocalServer>();
    // Must be set before listen(), which creates the socket with these permissions.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        // Either another instance started meanwhile, or a crashed one left
        // its socket file behind.
        if (forward(serverName, links))
            return {nullptr, true};
        // Comes only after forward() failed: removing the file of a live instance would cut it off
        // from later starts.
        QLocalServer::removeServer(serverName);
        if (!server->listen(serverName))
            qCWarning(lcLinks) << "Links from later starts cannot be received:" << server->errorString();
    }
    // The source is made even when listening failed, so this start's own links are still
    // delivered.
    std::unique_ptr<LocalSocketDeepLinkSource> source(new LocalSocketDeepLinkSource(std::move(server)));
    for (const QUrl &link : links)
        source->deliver(link);
    return {std::move(source), false};
}

void LocalSocketDeepLinkSource::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            qCWarning(lcLinks) << "Refused a link from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A sender may close right after writing, so the lines still buffered are read before the
        // socket is deleted. A last piece without a newline is not taken as a link.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            read(socket);
            socket->deleteLater();
        });
        // Data may have arrived before readyRead was connected, and no further signal need follow
        // for it.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void LocalSocketDeepLinkSource::read(QLocalSocket *socket)
{
    // Bytes of this connection so far, and whether the rest of a refused
    // over-long line is still to come: its tail is dropped up to the next
    // newline, never read as a link of its own.
    const auto received = [socket] { return socket->property("orvappRead").toLongLong(); };
    const auto setDiscarding = [socket](bool on) { socket->setProperty("orvappDiscarding", on); };
    const auto discarding = [socket] { return socket->property("orvappDiscarding").toBool(); };
    if (received() > kMaxMessageBytes) {
        socket->readAll();
        return;
    }
    while (socket->canReadLine()) {
        // The extra room is for the newline: a line of exactly 4096 bytes still comes back whole.
        const QByteArray raw = socket->readLine(kMaxLineLength + 2);
        socket->setProperty("orvappRead", received() + raw.size());
        // The line that crosses the limit is already counted, so it is refused too; links before
        // it have been delivered.
        if (received() > kMaxMessageBytes) {
            qCWarning(lcLinks) << "Refused an oversized link message";
            socket->readAll();
            return;
        }
        const bool wholeLine = raw.endsWith('\n');
        // When a 5000-byte line is buffered whole, the first read returns a piece without a
        // newline and turns discarding on; the next returns the rest with its newline and turns it
        // off, its text unused.
        if (discarding()) {
            setDiscarding(!wholeLine);
            continue;
        }
        if (!wholeLine) {
            qCWarning(lcLinks) << "Refused an over-long link from a later start";
            setDiscarding(true);
            continue;
        }
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) {
            Q_EMIT activationRequested();
            continue;
        }
        const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
        // The size is checked again because readLine() was given more room than the limit.
        if (line.size() > kMaxLineLength || !url.isValid() || !acceptedScheme(url)) {
            qCWarning(lcLinks) << "Refused a malformed link from a later start";
            continue;
        }
        Q_EMIT activationRequested();
        deliver(url);
    }
    // More than 4096 bytes without a newline can no longer become a valid link, so they are
    // dropped now instead of piling up in the buffer.
    if (socket->bytesAvailable() > kMaxLineLength) {
        if (!discarding())
            qCWarning(lcLinks) << "Refused an over-long link from a later start";
        // Counted before readAll(), which empties the buffer and would leave nothing to count.
        socket->setProperty("orvappRead", received() + socket->bytesAvailable());
        socket->readAll();
        setDiscarding(true);
    }
}
