// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/simulated_board.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QVariantMap>

#include <memory>

/// BlueZ as the Qt central meets it on the system bus, played by simulated
/// boards: one adapter (`org.bluez.Adapter1`), a `org.bluez.Device1` per
/// board the adapter has seen, and, from a board's first connection on, its
/// GATT table as `GattService1`/`GattCharacteristic1`/`GattDescriptor1`
/// objects (the board's four services after the Generic Attribute service
/// its stack adds; BlueZ keeps them while the board is away), all published
/// through `org.freedesktop.DBus.ObjectManager` and
/// `org.freedesktop.DBus.Properties`. Every byte a board answers comes from
/// the same `SimulatedBoard` that the in-process central drives.
///
/// It runs in a process of its own (`orvapp-emulated-bluez`): Qt Bluetooth
/// waits for some answers with blocking D-Bus calls, which would never be
/// answered by a service on the caller's own thread. Tests steer it through
/// the control object (`kControlPath`, interface `kControlInterface`).
class EmulatedBluez : public QDBusVirtualObject {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.bluez");
    static inline const QString kAdapterPath = QStringLiteral("/org/bluez/hci0");
    static inline const QString kAdapterAddress = QStringLiteral("00:1A:7D:DA:71:10");
    static inline const QString kControlPath = QStringLiteral("/app/orvapp/EmulatedBluez");
    static inline const QString kControlInterface = QStringLiteral("app.orvapp.EmulatedBluez");

    /// `central` holds the boards; every board already in it is known to the
    /// adapter (as after an earlier scan) when `known` is set.
    EmulatedBluez(QDBusConnection bus, std::shared_ptr<SimulatedCentral> central, bool known);
    ~EmulatedBluez() override;

    /// Registers the objects and takes the `org.bluez` name; false (with the
    /// bus's error printed) when either fails.
    bool start();

    /// The D-Bus object path of a board's device object.
    static QString devicePath(const QString &deviceId);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    struct GattObject {
        QString deviceId;
        QBluetoothUuid service;
        QBluetoothUuid characteristic;
        QString name;      // the board's name of the characteristic; empty for the stack's Service Changed
        bool cccd = false; // the characteristic's client configuration descriptor
    };
    struct HeldCall {
        QString key;
        std::function<void()> resume;
        std::function<void()> cancel; // when the caller gives up (may be empty)
    };

    // --- the object tree
    void addObject(const QString &path, const QMap<QString, QVariantMap> &interfaces);
    void removeObject(const QString &path);
    void setProperties(const QString &path, const QString &interface, const QVariantMap &changed);
    [[nodiscard]] QVariant property(const QString &path, const QString &interface, const QString &name) const;

    // --- what happens on the radio side
    void exportDevice(SimulatedBoard &board);
    /// Once per device: BlueZ keeps the attributes it found between connections.
    void exportGatt(SimulatedBoard &board);
    void forgetGatt(const QString &deviceId);
    void deviceWentDown(const QString &deviceId);
    void announceDown(const QString &deviceId);
    void setPowered(bool powered);
    void onScanResults(const QList<BleScanResult> &results);
    void onNotification(const QString &deviceId, const QUuid &service, const QUuid &characteristic,
                        const QByteArray &value);

    // --- method calls
    bool handleProperties(const QDBusMessage &message);
    bool handleObjectManager(const QDBusMessage &message);
    bool handleAdapter(const QDBusMessage &message);
    bool handleDevice(const QDBusMessage &message, const QString &deviceId);
    bool handleGatt(const QDBusMessage &message, const GattObject &object);
    bool handleControl(const QDBusMessage &message);
    QCoro::Task<void> connectDevice(QDBusMessage message, QString deviceId);
    /// After Connect was answered: the board's services, then ServicesResolved.
    QCoro::Task<void> resolveServices(QString deviceId);
    QCoro::Task<void> disconnectDevice(QDBusMessage message, QString deviceId);
    QCoro::Task<void> readValue(QDBusMessage message, GattObject object);
    QCoro::Task<void> writeValue(QDBusMessage message, GattObject object, QByteArray value);
    QCoro::Task<void> switchNotify(QDBusMessage message, GattObject object, bool on);
    void startNotify(const QDBusMessage &message, const GattObject &object);
    void stopNotify(const QDBusMessage &message, const GattObject &object);
    /// A fault the test queued for this call, answered at once; or a hold,
    /// which keeps the call until released. True when the call was taken.
    bool takeFault(const QDBusMessage &message, const QString &deviceId, const QString &operation,
                   const std::function<void()> &proceed, const std::function<void()> &cancel = {});
    void reply(const QDBusMessage &message, const QList<QVariant> &arguments = {});
    /// Error answers are queued behind the signals of the same moment (a lost
    /// link is told before the calls it broke fail), unless the test asked
    /// for the other order of a link loss.
    void replyError(const QDBusMessage &message, const QString &name, const QString &text);
    void replyClientError(const QDBusMessage &message, const BleClientError &error);
    QVariantMap boardState(const QString &deviceId) const;
    QString setBoardState(const QString &deviceId, const QVariantMap &state);

    QDBusConnection m_bus;
    std::shared_ptr<SimulatedCentral> m_central;
    bool m_powered = true;
    bool m_discovering = false;
    QVariantMap m_discoveryFilter;
    /// path -> interface -> properties
    QMap<QString, QMap<QString, QVariantMap>> m_objects;
    QHash<QString, GattObject> m_gatt;
    QHash<QString, QStringList> m_gattPaths; // per device id
    /// characteristic path -> the clients (bus names) with a notification session
    QHash<QString, QSet<QString>> m_notifySessions;
    /// Devices whose next link loss fails the call it broke before the loss is
    /// told; while that is under way, error answers go out at once.
    QSet<QString> m_errorsFirst;
    bool m_errorsBeforeSignals = false;
    /// "<device id>|<operation>" -> D-Bus errors (name, text), one per call
    QHash<QString, QList<QPair<QString, QString>>> m_faults;
    QSet<QString> m_holds;
    QList<HeldCall> m_held;
    /// Every method call on a BlueZ object: "<member> <object path>" plus,
    /// for writes, " type=<type>".
    QStringList m_calls;
};
