/*
 * Decides which Bluetooth central and secure store the application gets. Each kind has one
 * process-wide slot holding an installed factory; the setters swap it, and the getters call it or,
 * when it is empty, build the platform's own. The slots have no lock, and a new provider affects
 * only later calls, not objects already handed out.
 */
#include "platform/platform_providers.h"

#include "platform/bluetooth/deferred_ble_central.h"
#include "platform/bluetooth/qt_ble_central.h"
#include "platform/secure_storage/keychain_secure_store.h"

namespace {
PlatformProviders::BleCentralProvider &bleProvider()
{
    // Constructed empty on the first call, so it is ready however early a provider is installed.
    static PlatformProviders::BleCentralProvider provider;
    return provider;
}
PlatformProviders::SecureStoreProvider &storeProvider()
{
    static PlatformProviders::SecureStoreProvider provider;
    return provider;
}
} // namespace

namespace PlatformProviders {

BleCentralProvider setBleCentral(BleCentralProvider provider)
{
    // After the swap the parameter holds the former provider, which the caller can pass in again
    // to restore it.
    std::swap(provider, bleProvider());
    return provider;
}

SecureStoreProvider setSecureStore(SecureStoreProvider provider)
{
    std::swap(provider, storeProvider());
    return provider;
}

std::shared_ptr<BleCentral> bleCentral()
{
    if (bleProvider())
        return bleProvider()();
    // Opening the platform's central asks the Bluetooth stack for its
    // adapters: not before the first frame unless something needs it.
    return std::make_shared<DeferredBleCentral>([] { return std::make_shared<QtBleCentral>(); });
}

std::unique_ptr<SecureStore> secureStore(const QStringList &knownKeys)
{
    if (storeProvider())
        return storeProvider()(knownKeys);
    // The keys are handed over because this store's removeAll() works from a list of keys it was
    // told about.
    return std::make_unique<KeychainSecureStore>(knownKeys);
}

} // namespace PlatformProviders
