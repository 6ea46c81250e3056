#pragma once

#include "platform/bluetooth/ble_central.h"

#include <QString>

#include <memory>

/// The platform's Bluetooth LE central (QtBleCentral) lives in a library of
/// its own with Qt's Bluetooth module ("orvapp-bluetooth", beside the App
/// library), loaded the first time the central is opened: a start-up neither
/// maps nor binds Qt Bluetooth, which the first screens do not need.
namespace PlatformBleCentral {

/// The library's file name ("liborvapp-bluetooth.so" on Linux), and the
/// function it makes its central with.
QString libraryFileName();
inline constexpr const char *kEntryPoint = "orvappCreateQtBleCentral";

/// Loads the library from `folder` (by default the App library's, see
/// SideLibrary) and makes a central with it. Where it cannot be loaded, the central it gives
/// reports the adapter off and fails every radio step with a client error
/// that names the reason (the error is logged once).
std::shared_ptr<BleCentral> open(const QString &folder = {});

} // namespace PlatformBleCentral
