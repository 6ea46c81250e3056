// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// Typed access to the application's own entries of the secure store (first
/// launch, current user's e-mail, the account's properties) and the debug
/// switch, which is kept in memory only and makes failures show their
/// developer text.
class AppService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool debugMode READ debugMode WRITE setDebugMode NOTIFY debugModeChanged)

public:
    explicit AppService(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    [[nodiscard]] bool debugMode() const { return m_debugMode; }
    void setDebugMode(bool on)
    {
        if (on == m_debugMode)
            return;
        m_debugMode = on;
        Q_EMIT debugModeChanged();
    }
    // Older spelling of the debug switch.
    [[nodiscard]] bool debug() const { return debugMode(); }
    void setDebug(bool on) { setDebugMode(on); }

    /// True until the welcome screen has been passed: a missing entry is
    /// written "true"; only the exact text "true" counts as true.
    QCoro::Task<bool> isFirstLaunch();
    QCoro::Task<void> setFirstLaunch(bool value);
    QCoro::Task<std::optional<QString>> getCurrentUserEmail();
    QCoro::Task<void> setCurrentUserEmail(QString email);
    /// The stored properties; an empty object when none are stored. A stored
    /// text that is not a JSON object fails (nothing is repaired).
    QCoro::Task<QJsonObject> getAppProperties();
    QCoro::Task<void> setAppProperties(QJsonObject properties);

Q_SIGNALS:
    void debugModeChanged();

private:
    bool m_debugMode = false;
};
