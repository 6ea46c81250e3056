// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

/// Records the log lines of the categories that start with `prefix`
/// ("orvapp.memory", "qt.bluetooth") while it lives, every level, and hands
/// every line on to the handler installed before it. Messages from any
/// thread are taken. One at a time.
class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QByteArray category;
        QString message;
    };

    explicit LogCapture(QByteArray prefix)
        : m_prefix(std::move(prefix))
    {
        Q_ASSERT(!s_active);
        s_active = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] QList<Line> lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    /// The messages of `type` or a more severe level (debug < info < warning < critical < fatal).
    [[nodiscard]] QStringList atLeast(QtMsgType type) const
    {
        QStringList out;
        for (const Line &line : lines()) {
            if (severity(line.type) >= severity(type))
                out << line.message;
        }
        return out;
    }
    /// Every message, whatever its level.
    [[nodiscard]] QStringList messages() const { return atLeast(QtDebugMsg); }

private:
    static int severity(QtMsgType type)
    {
        switch (type) {
        case QtDebugMsg: return 0;
        case QtInfoMsg: return 1;
        case QtWarningMsg: return 2;
        case QtCriticalMsg: return 3;
        case QtFatalMsg: return 4;
        }
        return 0;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (LogCapture *self = s_active) {
            const QByteArray category(context.category ? context.category : "default");
            if (category.startsWith(self->m_prefix)) {
                QMutexLocker lock(&self->m_mutex);
                self->m_lines.append({type, category, message});
            }
            if (self->m_previous)
                self->m_previous(type, context, message);
        }
    }

    static inline LogCapture *s_active = nullptr;
    QByteArray m_prefix;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<Line> m_lines;
};
