// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

/// The screens that run an operation which must not be cut (a firmware
/// transfer, a memory write-back). While any is busy the router refuses the
/// user's back and holds incoming links until the last one ends. Keeping the
/// machine awake is not its business: the operations hold KeepAwake
/// themselves, as long as they run.
///
/// A screen never talks to this registry directly: it declares a ScreenBusy
/// whose `active` follows its state, which releases its mark when the page
/// goes away, whatever the reason.
class BusyScreens : public QObject {
    Q_OBJECT

public:
    static BusyScreens &instance();

    /// Marks `owner` busy or not; an owner that is destroyed is released.
    void mark(QObject *owner, bool busy);
    [[nodiscard]] bool isBusy() const { return !m_owners.isEmpty(); }

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    BusyScreens() = default;
    void release(QObject *owner);

    QSet<QObject *> m_owners;
};

/// QML: `ScreenBusy { active: machine.state.loading }` inside a page marks the
/// page busy while `active` holds (back refused, links held).
class ScreenBusy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    explicit ScreenBusy(QObject *parent = nullptr);
    ~ScreenBusy() override;

    [[nodiscard]] bool isActive() const { return m_active; }
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged();

private:
    bool m_active = false;
};
