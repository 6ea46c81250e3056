// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/bluetooth/platform_ble_central.h"
#include "platform/bluetooth/qt/qt_ble_central.h"

#include <QObject>

/// The Bluetooth plugin: the central on Qt Bluetooth.
class QtBleCentralPlugin : public QObject, public BleCentralFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVAPP_BLE_CENTRAL_FACTORY_IID)
    Q_INTERFACES(BleCentralFactory)

public:
    std::shared_ptr<BleCentral> create() override { return std::make_shared<QtBleCentral>(); }
};

#include "qt_ble_central_plugin.moc"
