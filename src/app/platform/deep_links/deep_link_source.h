// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

/// The platform's stream of incoming links (e-mail confirmation and password
/// reset links, or any route path). Of the links that arrive before anybody
/// listens the last is kept and handed over when the listener calls
/// activate().
class DeepLinkSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Starts delivering: the kept link first.
    void activate();
    [[nodiscard]] bool isActive() const { return m_active; }

Q_SIGNALS:
    void linkReceived(const QUrl &link);

protected:
    /// Called by the platform layer for each link it receives.
    void deliver(const QUrl &link);

private:
    bool m_active = false;
    std::optional<QUrl> m_pending;
};

/// In-process source for tests: links are handed in by the test.
class FakeDeepLinkSource : public DeepLinkSource {
    Q_OBJECT

public:
    using DeepLinkSource::DeepLinkSource;
    void send(const QUrl &link) { deliver(link); }
};
