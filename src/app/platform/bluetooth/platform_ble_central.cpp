#include "platform/bluetooth/platform_ble_central.h"

#include "core/utils/logging.h"
#include "core/utils/side_library.h"

namespace {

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

} // namespace

QString PlatformBleCentral::libraryFileName()
{
    return QStringLiteral(ORVAPP_BLUETOOTH_LIBRARY_FILE);
}

std::shared_ptr<BleCentral> PlatformBleCentral::open(const QString &folder)
{
    try {
        const auto create = reinterpret_cast<BleCentral *(*)()>(
            SideLibrary::resolve(libraryFileName(), kEntryPoint, folder));
        return std::shared_ptr<BleCentral>(create());
    } catch (const std::runtime_error &e) {
        const QString reason = QStringLiteral("The Bluetooth support library %1").arg(QString::fromStdString(e.what()));
        qCWarning(lcBle).noquote() << reason;
        return std::make_shared<MissingBleCentral>(reason);
    }
}
