#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class BleCentral;
class SecureStore;

/// Where the application takes the platform layers that have no other way to
/// be swapped: the Bluetooth LE central and the secure store. By default the
/// real ones (Qt Bluetooth, the system keychain). A program that hosts the
/// application in a simulated world (the sandbox, the screen tests) installs
/// its own providers before start-up; nothing else ever sets them.
namespace PlatformProviders {

using BleCentralProvider = std::function<std::shared_ptr<BleCentral>()>;
/// Receives the keys the application keeps.
using SecureStoreProvider = std::function<std::unique_ptr<SecureStore>(const QStringList &knownKeys)>;

/// Installs a provider (an empty one goes back to the platform's); returns
/// the previous one.
BleCentralProvider setBleCentral(BleCentralProvider provider);
SecureStoreProvider setSecureStore(SecureStoreProvider provider);

/// The central the Bluetooth service drives.
std::shared_ptr<BleCentral> bleCentral();
/// The secure store of the application's secrets.
std::unique_ptr<SecureStore> secureStore(const QStringList &knownKeys);

} // namespace PlatformProviders
