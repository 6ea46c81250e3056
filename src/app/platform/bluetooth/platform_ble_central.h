// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/bluetooth/ble_central.h"

#include <QStringList>
#include <QtPlugin>

#include <memory>

/// What the Bluetooth plugin ("orvapp-bluetooth") gives: the central that
/// drives the platform's Bluetooth stack through Qt Bluetooth. The plugin is
/// loaded when the central is first made (after the first frame), so Qt
/// Bluetooth is no load-time need of the program. The plugin uses the
/// program's own classes (the central's base, its error, the logging): the
/// programs that load it export their symbols.
class BleCentralFactory {
public:
    virtual ~BleCentralFactory() = default;
    [[nodiscard]] virtual std::shared_ptr<BleCentral> create() = 0;
};

#define ORVAPP_BLE_CENTRAL_FACTORY_IID "org.orvapp.BleCentralFactory/1.0"
Q_DECLARE_INTERFACE(BleCentralFactory, ORVAPP_BLE_CENTRAL_FACTORY_IID)

namespace PlatformBleCentral {

/// Where the plugin is looked for, in order: the installed program's library
/// folder, then the build tree's (beside the program, or one folder up for the
/// test and benchmark programs). Every place is found from the program's own
/// folder, never from the folder it is started in.
[[nodiscard]] QStringList pluginPaths();

/// The platform's central from the plugin. Without a plugin that loads, a
/// central that has no adapter and fails every radio step with the reason.
[[nodiscard]] std::shared_ptr<BleCentral> make();
/// The same from the first of `paths` that exists.
[[nodiscard]] std::shared_ptr<BleCentral> make(const QStringList &paths);

} // namespace PlatformBleCentral
