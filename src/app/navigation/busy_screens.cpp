// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "navigation/busy_screens.h"

// Keeps the set of busy owners and signals only when it turns from empty to filled or back: with
// two owners, the first mark and the last release signal, the steps between are silent.
BusyScreens &BusyScreens::instance()
{
    // Never deleted, so a ScreenBusy destroyed late in the shutdown still finds the registry.
    static BusyScreens *registry = new BusyScreens;
    return *registry;
}

void BusyScreens::mark(QObject *owner, bool busy)
{
    if (!owner)
        return;
    if (!busy) {
        release(owner);
        return;
    }
    if (m_owners.contains(owner))
        return;
    const bool wasBusy = isBusy();
    m_owners.insert(owner);
    // Connected once per marking, since a repeated mark returned above; release undoes it.
    connect(owner, &QObject::destroyed, this, [this, owner] { release(owner); });
    if (!wasBusy)
        Q_EMIT busyChanged(true);
}

void BusyScreens::release(QObject *owner)
{
    if (!m_owners.remove(owner))
        return;
    disconnect(owner, &QObject::destroyed, this, nullptr);
    if (!isBusy())
        Q_EMIT busyChanged(false);
}

ScreenBusy::ScreenBusy(QObject *parent)
    : QObject(parent)
{
}

ScreenBusy::~ScreenBusy()
{
    BusyScreens::instance().mark(this, false);
}

void ScreenBusy::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    BusyScreens::instance().mark(this, active);
    Q_EMIT activeChanged();
}
