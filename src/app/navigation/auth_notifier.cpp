// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/auth_notifier.h"

#include "navigation/auth_session.h"

AuthNotifier::AuthNotifier(AuthSession *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    if (session)
        connect(session, &AuthSession::statusEvent, this, &AuthNotifier::notified);
}
