// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <exception>
#include <string>

/// An error reported by the Bluetooth LE client: which client function
/// failed, on which platform, with the platform's numeric code and text.
/// Its kind name must stay free of the words the retry policy looks for
/// ("timeout", "connection", "disconnected", "gatt"), or every client error
/// would read as transient.
class BleClientError : public std::exception {
public:
    BleClientError(QString function, QString platform, int code, QString description);

    [[nodiscard]] static QString kind() { return QStringLiteral("BleClientError"); }
    [[nodiscard]] const QString &function() const { return m_function; }
    [[nodiscard]] const QString &platform() const { return m_platform; }
    [[nodiscard]] int code() const { return m_code; }
    [[nodiscard]] const QString &description() const { return m_description; }

    /// "BleClientError | <function> | <platform>-code: <code> | <description>".
    [[nodiscard]] QString text() const;
    const char *what() const noexcept override { return m_what.c_str(); }

    // Codes our own clients use where the platform gives none. The numbers
    // follow the GATT status values that the retry policy treats as transient.
    static constexpr int codeConnectionFailed = 8;  // link lost / could not connect
    static constexpr int codeRemoteClosed = 22;     // peer closed the link
    static constexpr int codeGattError = 133;       // unspecific GATT failure
    static constexpr int codeGattInternal = 257;    // platform's internal GATT failure
    static constexpr int codeTimeout = 1;           // no answer in time
    static constexpr int codeNotConnected = 6;
    static constexpr int codeUnknownDevice = 7;
    static constexpr int codeNotSupported = 3;
    static constexpr int codeAdapterOff = 4;

private:
    QString m_function;
    QString m_platform;
    int m_code;
    QString m_description;
    std::string m_what;
};

/// What the platform says about the local adapter.
enum class BleAdapterState { unknown, on, off };

/// One advertising device seen by the scan.
struct BleScanResult {
    QString deviceId;       // the platform's identifier (address on Linux)
    QString advertisedName; // the name in the advertisement, may be empty
    QString platformName;   // the name the platform knows the device by, may be empty
    int rssi = 0;
};

struct BleCharacteristicInfo {
    QUuid uuid;
    bool canRead = false;
    bool canWrite = false;
    bool canNotify = false;
};

struct BleServiceInfo {
    QUuid uuid;
    QList<BleCharacteristicInfo> characteristics;
};

/// The radio steps every central implements, declared at once in each.
#define ORVAPP_BLE_CENTRAL_STEPS                                                                                    \
    QCoro::Task<void> startScan(std::chrono::milliseconds duration) override;                                     \
    QCoro::Task<void> stopScan() override;                                                                         \
    QCoro::Task<void> connectToDevice(const QString &deviceId, std::chrono::milliseconds timeout) override;        \
    QCoro::Task<void> disconnectFromDevice(const QString &deviceId) override;                                      \
    bool isConnected(const QString &deviceId) const override;                                                      \
    QCoro::Task<QList<BleServiceInfo>> discoverServices(const QString &deviceId) override;                         \
    QList<BleServiceInfo> discoveredServices(const QString &deviceId) const override;                              \
    QCoro::Task<QByteArray> read(const QString &deviceId, const QUuid &service, const QUuid &characteristic)       \
        override;                                                                                                  \
    QCoro::Task<void> writeWithResponse(const QString &deviceId, const QUuid &service, const QUuid &characteristic, \
                                        const QByteArray &value) override;                                         \
    QCoro::Task<void> setNotify(const QString &deviceId, const QUuid &service, const QUuid &characteristic,        \
                                bool enabled) override;

/// The Bluetooth LE central as the link needs it: adapter state, a scan that
/// reports the cumulative list of results, connections with a time-out,
/// service discovery, reads, writes with response and notifications.
/// One implementation drives the platform's Bluetooth stack, another one
/// (tests) a simulated board in process. Every call is made on the UI thread.
/// UUIDs are QUuid (a QBluetoothUuid is one): only the platform's central
/// runs Qt Bluetooth's code.
class BleCentral : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleCentral() override = default;

    [[nodiscard]] virtual BleAdapterState adapterState() const = 0;
    [[nodiscard]] virtual bool isScanning() const = 0;
    /// Raises the platform layer's own logging to its most verbose level.
    virtual void setVerboseLogging() {}

    /// Starts a scan without filters that stops by itself after `duration`.
    /// A running scan is stopped first.
    virtual QCoro::Task<void> startScan(std::chrono::milliseconds duration) = 0;
    /// Stops a running scan; does nothing when none runs.
    virtual QCoro::Task<void> stopScan() = 0;

    /// Connects; succeeds at once when already connected. An attempt that is
    /// not done within `timeout` is cancelled and fails with a client error
    /// whose description holds "timeout".
    virtual QCoro::Task<void> connectToDevice(const QString &deviceId, std::chrono::milliseconds timeout) = 0;
    /// Disconnects; succeeds at once when not connected.
    virtual QCoro::Task<void> disconnectFromDevice(const QString &deviceId) = 0;
    [[nodiscard]] virtual bool isConnected(const QString &deviceId) const = 0;

    /// Discovers the services and characteristics of a connected device.
    virtual QCoro::Task<QList<BleServiceInfo>> discoverServices(const QString &deviceId) = 0;
    /// The services of the last discovery on the current connection (empty
    /// after a disconnect).
    [[nodiscard]] virtual QList<BleServiceInfo> discoveredServices(const QString &deviceId) const = 0;

    virtual QCoro::Task<QByteArray> read(const QString &deviceId, const QUuid &service,
                                         const QUuid &characteristic) = 0;
    /// Writes one piece and completes on the device's write response.
    virtual QCoro::Task<void> writeWithResponse(const QString &deviceId, const QUuid &service,
                                                const QUuid &characteristic, const QByteArray &value) = 0;
    /// Switches notifications on or off and completes when the device confirmed.
    virtual QCoro::Task<void> setNotify(const QString &deviceId, const QUuid &service,
                                        const QUuid &characteristic, bool enabled) = 0;

Q_SIGNALS:
    void adapterStateChanged(BleAdapterState state);
    void scanningChanged(bool scanning);
    /// Every result seen so far in the current scan.
    void scanResultsChanged(const QList<BleScanResult> &results);
    void scanFailed(const BleClientError &error);
    void notificationReceived(const QString &deviceId, const QUuid &service, const QUuid &characteristic,
                              const QByteArray &value);
    void deviceDisconnected(const QString &deviceId);
};
