// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QVariant>

/// The one-shot result of a pushed page: completed once, with the value the
/// page was popped with (or nothing).
class PageResult : public QObject {
    Q_OBJECT

public:
    [[nodiscard]] bool isDone() const { return m_done; }
    [[nodiscard]] const QVariant &value() const { return m_value; }
    void complete(const QVariant &value)
    {
        if (m_done)
            return;
        m_done = true;
        m_value = value;
        Q_EMIT completed();
    }

Q_SIGNALS:
    void completed();

private:
    bool m_done = false;
    QVariant m_value;
};
