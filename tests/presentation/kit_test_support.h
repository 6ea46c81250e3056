#pragma once

#include "core/presentation/text_translator.h"

#include <QStringList>

/// Installs a translator that shows key and named arguments, "key{field=E-mail}",
/// so tests see which key and arguments reached the text; removed on scope exit.
class ScopedMarkingTranslator {
public:
    class Marking final : public TextTranslator {
    public:
        QString tr(const QString &key, const QVariantMap &args) const override
        {
            if (args.isEmpty())
                return QStringLiteral("T:") + key;
            QStringList parts;
            for (auto it = args.cbegin(); it != args.cend(); ++it)
                parts << it.key() + QLatin1Char('=') + it.value().toString();
            return QStringLiteral("T:") + key + QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
        }
    };
    ScopedMarkingTranslator() { TextTranslator::install(std::make_shared<Marking>()); }
    ~ScopedMarkingTranslator() { TextTranslator::install(nullptr); }
};

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

/// Holds a coroutine until open() (QTimer::timeout cannot be awaited: its
/// private-signal argument trips the sanitizer).
class Gate {
public:
    Gate()
    {
        m_promise.start();
        m_future = m_promise.future();
    }
    ~Gate() { open(); }
    QFuture<void> future() const { return m_future; }
    void open()
    {
        if (!m_open) {
            m_open = true;
            m_promise.finish();
        }
    }

private:
    QPromise<void> m_promise;
    QFuture<void> m_future;
    bool m_open = false;
};
