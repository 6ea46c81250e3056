// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/deep_links/deep_link_source.h"

#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

/// Links on Linux: a link arrives as the program's argument (the desktop
/// file declares the "orvapp" scheme handler). The first instance listens on
/// a local socket that only the same user can open; a later start hands its
/// links to it over that socket and exits, so one window serves every link.
class LocalSocketDeepLinkSource : public DeepLinkSource {
    Q_OBJECT

public:
    struct Claim {
        /// The listening source of this (first) instance; null when the
        /// links were handed to a running instance.
        std::unique_ptr<LocalSocketDeepLinkSource> source;
        bool forwarded = false;
    };

    /// Becomes the first instance or forwards the links of `arguments`
    /// (program name first, as in argv) to the running one.
    static Claim claim(const QStringList &arguments, const QString &serverName = defaultServerName());
    /// Becomes the first instance of a start that knows it is the first (it
    /// holds its profile's lock): it listens without asking first whether
    /// another instance does. A socket taken all the same (a program of
    /// another profile in this session) gets the links, as claim() does.
    static Claim listenAsFirst(const QStringList &arguments, const QString &serverName = defaultServerName());
    /// Hands the links of `arguments` to the running instance and asks for
    /// its window; false when none listens.
    static bool handOver(const QStringList &arguments, const QString &serverName = defaultServerName());
    /// A socket in the user's runtime folder.
    static QString defaultServerName();
    /// The links among the arguments (schemes "orvapp", "https", "http").
    static QList<QUrl> linksFromArguments(const QStringList &arguments);

    [[nodiscard]] QString serverName() const;
    ~LocalSocketDeepLinkSource() override;

Q_SIGNALS:
    /// A later start asked for the window (with or without links).
    void activationRequested();

private:
    explicit LocalSocketDeepLinkSource(std::unique_ptr<QLocalServer> server);
    void accept();
    void read(QLocalSocket *socket);

    std::unique_ptr<QLocalServer> m_server;
};
