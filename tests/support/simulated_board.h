// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/bluetooth/ble_central.h"

#include <QBluetoothUuid>
#include <QFuture>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/// Latencies of the simulated radio. All default to zero so tests run as
/// fast as the event loop; a test raises the ones it needs.
struct SimTimings {
    std::chrono::milliseconds connect{0};
    std::chrono::milliseconds discover{0};
    std::chrono::milliseconds gatt{0};    // read and write responses, notification switches
    std::chrono::milliseconds notify{0};  // answer notification after the write response
    std::chrono::milliseconds scanInterval{5};
};

/// How the board answers one write to a characteristic that answers by
/// notification (eeRead, eeWrite, rcSubstitution, fwLoad, fwStart).
struct SimAnswer {
    enum Kind {
        normal,              // the board's own answer
        nack,                // [1]
        empty,               // []
        drop,                // no answer at all
        twice,               // the board's answer, sent two times
        wrongSlot,           // eeRead: the record of the next slot
        beforeWriteResponse, // the board's answer, sent before the write response
        // The board stores the record and answers it, but its write response
        // is lost: the central reports the write as failed (a transient
        // client error) although it went through.
        responseLostAfterAnswer,  // the answer comes first, then the failure
        responseLostBeforeAnswer, // the failure comes first, the answer after `delay`
    };
    SimAnswer(Kind k = normal, std::chrono::milliseconds d = std::chrono::milliseconds(0))
        : kind(k)
        , delay(d)
    {
    }
    /// The board's own answer, sent only once `until` has finished (a Gate
    /// the test opens): a board that takes its time, however slow the machine.
    static SimAnswer heldUntil(QFuture<void> until)
    {
        SimAnswer a;
        a.until = std::move(until);
        return a;
    }
    Kind kind;
    std::chrono::milliseconds delay; // on top of SimTimings::notify
    std::optional<QFuture<void>> until;
};

class SimulatedCentral;

/// One Velmora board as it behaves over the air: the four services and
/// fourteen characteristics of its GATT profile (written down here on the
/// board's side, independently of the application's own tables), the
/// board's memory, parameter images, passwords and firmware loader, and
/// scripts that make it slow, lossy, refusing or talkative at a chosen step.
class SimulatedBoard : public QObject {
    Q_OBJECT
public:
    struct Characteristic {
        QString name;
        QBluetoothUuid uuid;
        bool read = false;
        bool write = false;
        bool notify = false;
    };
    struct Service {
        QString name;
        QBluetoothUuid uuid;
        QList<Characteristic> characteristics;
    };

    /// The board's GATT table.
    static QList<Service> velmoraProfile();
    /// A status block of 32 bytes whose board identifier reads `boardId`
    /// ("major.minor") and firmware "1.5".
    static QByteArray statusBlockFor(int major, int minor);
    /// A 9-byte memory record.
    static QByteArray memoryRecord(int slot, quint32 code, quint8 channels12, quint8 channels34, quint16 counter);

    SimulatedBoard(SimulatedCentral *central, QString deviceId, QString advertisedName, QString platformName);

    // --- identity and advertising
    QString deviceId;
    QString advertisedName;
    QString platformName;
    int rssi = -60;
    bool advertising = true;
    /// What the board advertises besides its name, as a BlueZ device object
    /// shows it (UUIDs, ManufacturerData, ServiceData); the in-process
    /// central reports names only.
    QStringList advertisedServices;
    QMap<quint16, QByteArray> manufacturerData;
    QMap<QString, QByteArray> serviceData;
    QList<Service> services = velmoraProfile();

    // --- connection behaviour
    enum class ConnectMode { accept, never };
    ConnectMode connectMode = ConnectMode::accept;
    /// The link drops when the n-th GATT operation from now (1 = the next
    /// one) is attempted; that operation fails as disconnected. 0 = never.
    /// With `times` above 1 it drops again at each of the operations that
    /// follow, `times` drops in all (a board out of reach for a while).
    void dropLinkAtOperation(int n, int times = 1)
    {
        m_dropCountdown = n;
        m_dropsAfter = n > 0 ? std::max(0, times - 1) : 0;
    }
    /// Drops the link now (as if the board went out of range).
    void dropLink();
    /// Fails the next calls of `operation` with these errors, one entry per
    /// call (an empty entry lets that call through). Keys: "connect",
    /// "discover", "disconnect", "read", "write", "notify" (any characteristic)
    /// or "read:<name>", "write:<name>", "notify:<name>".
    void scriptFailures(const QString &operation, QList<std::optional<BleClientError>> errors);
    /// How the next writes to `characteristic` are answered, one per write;
    /// afterwards the board answers normally.
    void scriptAnswers(const QString &characteristic, QList<SimAnswer> answers);
    /// Holds the board's answer to the next read of `characteristic` until
    /// `until` finishes (a Gate's future): the read is logged when it
    /// arrives and answered with the board's bytes of the moment it is let go.
    void holdNextRead(const QString &characteristic, QFuture<void> until) { m_readHolds.insert(characteristic, until); }
    /// The next write to `characteristic` is taken in only once `until` has finished.
    void holdNextWrite(const QString &characteristic, QFuture<void> until) { m_writeHolds.insert(characteristic, until); }

    // --- board state
    QByteArray statusBlock = statusBlockFor(12, 2);
    QByteArray parameters = QByteArray(256, '\0');
    QByteArray parametersM2;
    QByteArray boardPassword;
    QByteArray memoryPassword = QByteArrayLiteral("123456");
    QByteArray eeType = QByteArray::fromHex("010000");
    quint8 lock = 0;
    QByteArray firmwareName = QByteArray(16, '\0');
    QStringList firmwareLines;
    bool firmwareStarted = false;
    QList<quint32> linkedCodes;
    QByteArray lastFrame;
    /// Stored 7 bytes (code, channels, counter) per slot; missing slots are empty.
    QMap<int, QByteArray> slots;
    /// The board runs the firmware `name` (such as "DUO_V1_5"): its firmware
    /// name, and the version its status block reports when the name carries
    /// one ("_V<major>_<minor>" at its end: 1.5), agree, as on a real board.
    /// A firmware started over the air is run the same way.
    void runFirmware(const QByteArray &name);
    /// How many slots the memory holds (from the capacity code in eeType).
    [[nodiscard]] int capacity() const;
    /// A remote pressed near the board: a live frame on rcTransmission.
    void press(quint32 code, quint8 key, quint16 counter);

    // --- observation
    [[nodiscard]] bool isConnected() const { return m_connected; }
    /// "connect", "discover", "read <name>", "write <name> <hex>",
    /// "cccd <name> on|off", "notify <name> <hex>", "disconnect",
    /// "connect cancelled".
    QStringList log;
    int connects = 0;
    int disconnects = 0;
    int pendingConnectAttempts = 0;
    int oversizedWrites = 0;
    int gattOperations = 0;
    [[nodiscard]] int count(const QString &logPrefix) const;
    [[nodiscard]] bool notificationsOn(const QString &characteristic) const { return m_cccd.contains(characteristic); }

    // --- receiver memory
    /// Puts a remote into a slot of the receiver memory (as if it had been
    /// learnt at the receiver).
    void storeRemote(int slot, quint32 code, quint8 channels12, quint8 channels34, quint16 counter);
    /// The whole receiver memory as the board would answer slot by slot: one
    /// 9-byte record per slot of its capacity (empty slots included).
    [[nodiscard]] QList<QByteArray> memoryRecords() const;
    /// Any characteristic's notifications are switched on.
    [[nodiscard]] bool anyNotificationsOn() const { return !m_cccd.isEmpty(); }
    /// Neither a link nor a notification subscription is left open.
    [[nodiscard]] bool isIdle() const { return !m_connected && m_cccd.isEmpty() && pendingConnectAttempts == 0; }

private:
    friend class SimulatedCentral;
    friend class RelayBackend; // the backend's gateway drives the same board

    const Characteristic *find(const QUuid &service, const QUuid &characteristic) const;
    std::optional<BleClientError> takeFailure(const QString &operation, const QString &characteristic = {});
    /// Counts a GATT operation; true when the link drops here.
    bool countOperation();
    QByteArray handleRead(const QString &name);
    /// Applies a write; returns the answer the board would send, if any.
    std::optional<QByteArray> handleWrite(const QString &name, const QByteArray &value);
    void commitParameters();
    /// The status block reports the version that the firmware name carries.
    void reportFirmwareVersion();
    void goDown(bool lost);
    void sendNotification(const QString &name, const QByteArray &value, std::chrono::milliseconds delay);

    SimulatedCentral *m_central;
    bool m_connected = false;
    bool m_discovered = false;
    quint64 m_linkGeneration = 0;
    QSet<QString> m_cccd;
    QByteArray m_pendingParameters;
    QByteArray m_pendingParametersM2;
    int m_dropCountdown = 0;
    int m_dropsAfter = 0;
    QHash<QString, QList<std::optional<BleClientError>>> m_failures;
    QHash<QString, QList<SimAnswer>> m_answers;
    QHash<QString, QFuture<void>> m_readHolds;
    QHash<QString, QFuture<void>> m_writeHolds;
    struct Pending {
        std::function<bool()> done;
        std::function<void(std::exception_ptr)> fail;
    };
    std::vector<Pending> m_pending;
};

/// The in-process Bluetooth LE central hosting simulated boards.
class SimulatedCentral : public BleCentral {
    Q_OBJECT
public:
    explicit SimulatedCentral(QObject *parent = nullptr);
    ~SimulatedCentral() override;

    SimulatedBoard *addBoard(const QString &deviceId, const QString &advertisedName = QStringLiteral("Velmora"),
                             const QString &platformName = QStringLiteral("Velmora"));
    [[nodiscard]] SimulatedBoard *board(const QString &deviceId) const;
    [[nodiscard]] QList<SimulatedBoard *> boards() const;
    /// No board is connected and no connection attempt is pending.
    [[nodiscard]] bool linksIdle() const;

    SimTimings timings;
    void setAdapterState(BleAdapterState state);
    /// Fails the next startScan / stopScan calls, one error per call.
    QList<BleClientError> startScanFailures;
    QList<BleClientError> stopScanFailures;
    void emitScanError(const BleClientError &error) { Q_EMIT scanFailed(error); }
    int scansStarted = 0;

    BleAdapterState adapterState() const override { return m_adapter; }
    bool isScanning() const override { return m_scanning; }
    ORVAPP_BLE_CENTRAL_STEPS

private:
    friend class SimulatedBoard;
    SimulatedBoard *requireBoard(const QString &function, const QString &deviceId) const;
    SimulatedBoard *requireConnected(const QString &function, const QString &deviceId) const;
    const SimulatedBoard::Characteristic *requireCharacteristic(const QString &function, SimulatedBoard *board,
                                                                const QUuid &service,
                                                                const QUuid &characteristic) const;
    void setScanning(bool scanning);
    void scanTick();

    BleAdapterState m_adapter = BleAdapterState::on;
    bool m_scanning = false;
    quint64 m_scanGeneration = 0;
    QList<BleScanResult> m_seen;
    std::vector<std::unique_ptr<SimulatedBoard>> m_boards;
};
