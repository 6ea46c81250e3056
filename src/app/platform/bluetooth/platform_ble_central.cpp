// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/bluetooth/platform_ble_central.h"

#include "core/utils/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {

// Loads the Bluetooth plugin at run time and returns the central that its factory creates. make()
// walks the candidate paths, tries just the first file that exists, and on failure logs the reason
// and gives it to a substitute central. The caller of make() is thus not told of a failed load at
// once: it surfaces later, as a BleClientError carrying that reason, when a radio step is awaited.
constexpr QLatin1String kPluginFile("orvapp-bluetooth.so");

/// A central without Bluetooth: the plugin could not be loaded.
class UnavailableBleCentral : public BleCentral {
public:
    explicit UnavailableBleCentral(QString reason)
        : m_reason(std::move(reason))
    {
    }

    BleAdapterState adapterState() const override { return BleAdapterState::unknown; }
    bool isScanning() const override { return false; }
    QCoro::Task<void> startScan(std::chrono::milliseconds) override
    {
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // reaches the caller at co_await, not at the call.
        fail(QStringLiteral("startScan"));
        co_return;
    }
    // Succeeds, as no scan can be running: cleanup needs no special case.
    QCoro::Task<void> stopScan() override { co_return; }
    QCoro::Task<void> connectToDevice(const QString &, std::chrono::milliseconds) override
    {
        fail(QStringLiteral("connectToDevice"));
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
    QCoro::Task<QByteArray> read(const QString &, const QUuid &, const QUuid &) override
    {
        fail(QStringLiteral("readCharacteristic"));
        co_return {};
    }
    QCoro::Task<void> writeWithResponse(const QString &, const QUuid &, const QUuid &, const QByteArray &) override
    {
        fail(QStringLiteral("writeCharacteristic"));
        co_return;
    }
    QCoro::Task<void> setNotify(const QString &, const QUuid &, const QUuid &, bool) override
    {
        fail(QStringLiteral("setNotify"));
        co_return;
    }

private:
    void fail(const QString &function) const
    {
        throw BleClientError(function, QStringLiteral("plugin"), BleClientError::codeNotSupported, m_reason);
    }

    QString m_reason;
};

} // namespace

namespace PlatformBleCentral {

QStringList pluginPaths()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // cleanPath() folds the "..": for a program in /b/tests the last entry is
    // /b/plugins/orvapp-bluetooth.so.
    return {
        QDir::cleanPath(program.filePath(QStringLiteral(ORVAPP_INSTALLED_PLUGIN_DIR)) + QLatin1Char('/') + kPluginFile),
        program.filePath(QStringLiteral("plugins/") + kPluginFile),
        QDir::cleanPath(program.filePath(QStringLiteral("../plugins/") + kPluginFile)),
    };
}

std::shared_ptr<BleCentral> make()
{
    return make(pluginPaths());
}

std::shared_ptr<BleCentral> make(const QStringList &paths)
{
    // Stands when none of the paths exists, or the list is empty.
    QString reason = QStringLiteral("The Bluetooth plugin (%1) was not found").arg(kPluginFile);
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        // The loader's destructor does not unload the plugin, so the central's code stays mapped
        // after this scope ends.
        QPluginLoader loader(path);
        // Null when loading fails, and also when the plugin's root object does not implement this
        // interface.
        if (auto *factory = qobject_cast<BleCentralFactory *>(loader.instance()))
            return factory->create();
        // A file that exists but fails ends the search, so its own error is reported and later
        // paths are not tried.
        reason = QStringLiteral("The Bluetooth plugin could not be loaded: %1").arg(loader.errorString());
        break;
    }
    qCWarning(lcBle).noquote() << reason;
    return std::make_shared<UnavailableBleCentral>(reason);
}

} // namespace PlatformBleCentral
