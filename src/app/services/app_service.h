#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Process-wide application switches kept in memory only; the debug switch
/// makes failures show their developer text.
class AppService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool debug READ debug WRITE setDebug NOTIFY debugChanged)

public:
    explicit AppService(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    [[nodiscard]] bool debug() const { return m_debug; }
    void setDebug(bool on)
    {
        if (on == m_debug)
            return;
        m_debug = on;
        Q_EMIT debugChanged();
    }

Q_SIGNALS:
    void debugChanged();

private:
    bool m_debug = false;
};
