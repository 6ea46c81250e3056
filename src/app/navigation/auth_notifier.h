// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>

class AuthSession;

/// Tells the router to run its guards again on every sign-in status event
/// (also when the same status comes twice). Carries no value: listeners read
/// what they need.
class AuthNotifier : public QObject {
    Q_OBJECT

public:
    explicit AuthNotifier(AuthSession *session, QObject *parent = nullptr);

Q_SIGNALS:
    void notified();

private:
    QPointer<AuthSession> m_session;
};
