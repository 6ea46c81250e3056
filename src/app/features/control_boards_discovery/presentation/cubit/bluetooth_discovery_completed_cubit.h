// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "features/control_boards_discovery/presentation/bloc/discovered_devices_model.h"
#include "features/control_boards_discovery/utils/models_synchronisation.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The machine of the list of everything a Bluetooth scan found: the devices
/// (the route argument `devices`) as a list model, and where a choice leads.
/// A picked board's connection, or the scan started again, takes the page's
/// place.
class BluetoothDiscoveryCompletedCubit : public PageMachine {
    Q_OBJECT
    QML_ELEMENT
    /// The route argument `devices`.
    Q_PROPERTY(QVariantList devices READ devices WRITE setDevices NOTIFY setupChanged)
    /// The devices as a list model (roles in DiscoveredDevicesModel).
    Q_PROPERTY(DiscoveredDevicesModel *found READ found CONSTANT)
    /// The route argument `unknownModels`: boards the scan left out as their
    /// models are not stored on this computer.
    Q_PROPERTY(int unknownModels READ unknownModels WRITE setUnknownModels NOTIFY setupChanged)
    /// The page tells why boards are missing, and how to get them listed.
    Q_PROPERTY(bool showsUnknownModelsNotice READ showsUnknownModelsNotice NOTIFY setupChanged)

public:
    explicit BluetoothDiscoveryCompletedCubit(QObject *parent = nullptr);

    [[nodiscard]] QVariantList devices() const { return m_found->deviceList(); }
    void setDevices(const QVariantList &devices);
    [[nodiscard]] DiscoveredDevicesModel *found() const { return m_found; }

    /// The board in `row` of `found`.
    Q_INVOKABLE void pick(int row);
    /// No board wanted among these: scan again.
    Q_INVOKABLE void scanAgain();
    /// The notice's way to the missing boards: online, the start-up
    /// synchronisation page takes the whole stack (it synchronises, then
    /// shows home); offline, a warning says so and the list stays.
    Q_INVOKABLE void synchronise();

    [[nodiscard]] int unknownModels() const { return m_unknownModels; }
    void setUnknownModels(int count);
    [[nodiscard]] bool showsUnknownModelsNotice() const { return m_unknownModels > 0; }

private:
    DiscoveredDevicesModel *m_found;
    int m_unknownModels = 0;
    ModelsSynchronisation m_synchronisation;
};
