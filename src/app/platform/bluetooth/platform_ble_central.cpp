#include "platform/bluetooth/platform_ble_central.h"

#include "core/utils/logging.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

namespace {

using EntryPoint = BleCentral *(*)();

/// Stands in for the platform's central when its library cannot be loaded:
/// no adapter, and every radio step fails at once with the reason.
class MissingBleCentral : public BleCentral {
public:
    explicit MissingBleCentral(QString reason)
        : m_reason(std::move(reason))
    {
    }

    BleAdapterState adapterState() const override { return BleAdapterState::off; }
    bool isScanning() const override { return false; }
    QCoro::Task<void> startScan(std::chrono::milliseconds) override
    {
        fail(QStringLiteral("startScan"));
        co_return;
    }
    QCoro::Task<void> stopScan() override { co_return; }
    QCoro::Task<void> connectToDevice(const QString &, std::chrono::milliseconds) override
    {
        fail(QStringLiteral("connect"));
        co_return;
    }
    QCoro::Task<void> disconnectFromDevice(const QString &) override { co_return; }
    bool isConnected(const QString &) const override { return false; }
    QCoro::Task<QList<BleServiceInfo>> discoverServices(const QString &) override
    {
        fail(QStringLiteral("discoverServices"));
        co_return {};
    }
    QList<BleServiceInfo> discoveredServices(const QString &) const override { return {}; }
    QCoro::Task<QByteArray> read(const QString &, const QBluetoothUuid &, const QBluetoothUuid &) override
    {
        fail(QStringLiteral("readCharacteristic"));
        co_return {};
    }
    QCoro::Task<void> writeWithResponse(const QString &, const QBluetoothUuid &, const QBluetoothUuid &,
                                        const QByteArray &) override
    {
        fail(QStringLiteral("writeCharacteristic"));
        co_return;
    }
    QCoro::Task<void> setNotify(const QString &, const QBluetoothUuid &, const QBluetoothUuid &, bool) override
    {
        fail(QStringLiteral("setNotifyValue"));
        co_return;
    }

private:
    [[noreturn]] void fail(const QString &function) const
    {
        throw BleClientError(function, QStringLiteral("bluetooth-library"), BleClientError::codeNotSupported,
                             m_reason);
    }

    QString m_reason;
};

struct Loaded {
    EntryPoint create = nullptr;
    QString error;
};

Loaded load(const QString &folder)
{
    // Stays loaded when `library` goes (QLibrary unloads only when told to):
    // the central it makes lives as long as the process.
    QLibrary library(QDir(folder).filePath(PlatformBleCentral::libraryFileName()));
    if (!library.load())
        return {nullptr, library.errorString()};
    auto create = reinterpret_cast<EntryPoint>(library.resolve(PlatformBleCentral::kEntryPoint));
    if (!create)
        return {nullptr, library.errorString()};
    return {create, {}};
}

} // namespace

QString PlatformBleCentral::libraryFileName()
{
    return QStringLiteral(ORVAPP_BLUETOOTH_LIBRARY_FILE);
}

QString PlatformBleCentral::appLibraryFolder()
{
#if __has_include(<dlfcn.h>)
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&PlatformBleCentral::appLibraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return {};
}

std::shared_ptr<BleCentral> PlatformBleCentral::open(const QString &folder)
{
    const QString from = folder.isEmpty() ? appLibraryFolder() : folder;
    const Loaded loaded = load(from);
    if (!loaded.create) {
        const QString reason = QStringLiteral("The Bluetooth support library could not be loaded: %1").arg(loaded.error);
        qCWarning(lcBle).noquote() << reason;
        return std::make_shared<MissingBleCentral>(reason);
    }
    return std::shared_ptr<BleCentral>(loaded.create());
}
