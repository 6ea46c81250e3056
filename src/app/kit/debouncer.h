// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/kit_clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Restartable delay of the search fields: every trigger() cancels the pending
/// run and starts a new one; `triggered` fires `interval` ms after the last.
class Debouncer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool pending READ isPending NOTIFY pendingChanged)

public:
    static constexpr int kSearchDelayMs = 500;

    explicit Debouncer(QObject *parent = nullptr);
    ~Debouncer() override;

    [[nodiscard]] int interval() const { return m_interval; }
    void setInterval(int ms);
    [[nodiscard]] bool isPending() const { return m_timer != 0; }
    /// Tests hand in a ManualClock; the clock must outlive the debouncer.
    void setClock(KitClock *clock);

    Q_INVOKABLE void trigger();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void triggered();
    void intervalChanged();
    void pendingChanged();

private:
    KitClock *m_clock;
    KitClock::TimerId m_timer = 0;
    int m_interval = kSearchDelayMs;
};
