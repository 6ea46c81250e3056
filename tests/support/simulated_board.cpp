// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/simulated_board.h"

#include "core/utils/deferred.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

// Plays both ends of a Bluetooth LE link in memory: a central that takes scan, connect, discover,
// read, write and notify calls, and boards that answer them from plain fields. A GATT call checks
// adapter, board and link, takes a scripted failure if one is queued, counts towards a planned
// link drop, then waits on a Deferred that a timer settles. The link generation ties the pieces
// together: it changes whenever a link comes up or goes down, and timers holding an older number
// do nothing. Going down also fails the answers still pending, so no caller is left waiting on a
// dead link. Reads and writes reach the board by characteristic name, and some writes yield bytes
// that come back as a notification.
const QString kPlatform = QStringLiteral("sim");

// Used both for calls made while the link is down and for answers still pending when it drops, so
// a caller sees the same error code either way.
BleClientError disconnectedError(const QString &function)
{
    return BleClientError(function, kPlatform, BleClientError::codeConnectionFailed, QStringLiteral("device is disconnected"));
}

QBluetoothUuid uuid(const char *text)
{
    return QBluetoothUuid(QString::fromLatin1(text));
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Board

QList<SimulatedBoard::Service> SimulatedBoard::velmoraProfile()
{
    // Properties are listed in the board firmware's own order.
    return {
        {QStringLiteral("controlBoard"), uuid("4fafc201-1fb5-459e-8fcc-c5c9c331914b"),
         {
             {QStringLiteral("cbDiagnostics"), uuid("92b98272-aa69-4a1c-8f82-728f13e0ee0e"), true, true, false},
             {QStringLiteral("cbParameters"), uuid("beb5483e-36e1-4688-b7f5-ea07361b26a8"), true, true, false},
             {QStringLiteral("cbParametersM2"), uuid("243377b2-e132-436a-986b-a588dc37735f"), true, true, false},
             {QStringLiteral("cbPassword"), uuid("f39855a4-98d8-4ca2-a7ac-9586bdaccd98"), true, true, false},
         }},
        {QStringLiteral("remote"), uuid("1e2c8655-4bea-4468-a68f-2686885a3aaa"),
         {
             {QStringLiteral("rcTransmission"), uuid("6f7b55ac-7c0d-4c18-93a6-a355baddd01a"), true, false, true},
             {QStringLiteral("rcSubstitution"), uuid("fc467a3b-2392-4642-9509-8b88ae8891b8"), false, true, true},
         }},
        {QStringLiteral("memory"), uuid("9ff4195e-bb99-4379-8993-c133ca7b7e2d"),
         {
             {QStringLiteral("eeToggleLock"), uuid("770bf732-0a8c-4de0-99b3-b8e82553e606"), true, true, false},
             {QStringLiteral("eePassword"), uuid("32738735-7a2a-4210-8fa5-26f12ac78a41"), true, true, false},
             {QStringLiteral("eeType"), uuid("9a0a658d-339d-49d2-abb2-a3f8650c5cad"), true, false, true},
             {QStringLiteral("eeRead"), uuid("d8e706a7-9a72-4249-b4a3-ab8e888b67d6"), false, true, true},
             {QStringLiteral("eeWrite"), uuid("7c501428-24bd-4c38-8141-4660201290ee"), false, true, true},
         }},
        {QStringLiteral("firmware"), uuid("e7e5bc43-99a0-4329-a819-e151284111a0"),
         {
             {QStringLiteral("fwName"), uuid("74a0ef74-9eeb-4b1c-ba61-56cd75b01489"), true, true, false},
             {QStringLiteral("fwLoad"), uuid("af2a1b5e-89e3-48e8-8ebf-a22ef1683454"), false, true, true},
             {QStringLiteral("fwStart"), uuid("33cfdad8-5db3-4ef5-aaf9-2a6ab0d4a1b9"), false, true, true},
         }},
    };
}

// The version pair at 16 and 17 comes from the arguments, while the pair at 18 and 19 is a default
// that reportFirmwareVersion() overwrites. Both pairs hold the minor number first.
QByteArray SimulatedBoard::statusBlockFor(int major, int minor)
{
    QByteArray block(32, '\0');
    // Low byte first: 0x39 then 0x30 reads as 0x3039, which is 12345.
    block[0] = char(0x39); // 12345 manoeuvres
    block[1] = char(0x30);
    block[5] = 1;          // sub-model
    block[16] = char(minor);
    block[17] = char(major);
    block[18] = 5;         // firmware 1.5
    block[19] = 1;
    block[20] = 0x01;      // external power
    block[23] = 2;
    return block;
}

// Builds the nine-byte record: slot in bytes 0 and 1, code in 2 to 4, channels in 5 and 6, counter
// in 7 and 8, numbers low byte first. Slot 258 gives 02 01, and code 0x123456 gives 56 34 12; bits
// of the code above 24 are dropped. The map of slots keeps only the seven bytes after the slot
// number, which is why callers cut or replace from offset 2.
QByteArray SimulatedBoard::memoryRecord(int slot, quint32 code, quint8 channels12, quint8 channels34, quint16 counter)
{
    QByteArray r(9, '\0');
    r[0] = char(slot & 0xFF);
    r[1] = char((slot >> 8) & 0xFF);
    r[2] = char(code & 0xFF);
    r[3] = char((code >> 8) & 0xFF);
    r[4] = char((code >> 16) & 0xFF);
    r[5] = char(channels12);
    r[6] = char(channels34);
    r[7] = char(counter & 0xFF);
    r[8] = char((counter >> 8) & 0xFF);
    return r;
}

SimulatedBoard::SimulatedBoard(SimulatedCentral *central, QString id, QString advertised, QString platform)
    : QObject(central)
    , deviceId(std::move(id))
    , advertisedName(std::move(advertised))
    , platformName(std::move(platform))
    , m_central(central)
{
}

// The number of slots follows from the first byte of eeType. An empty or unlisted type gives 0,
// and then each eeWrite is refused, eeRead answers with blank records and memoryRecords() is
// empty.
int SimulatedBoard::capacity() const
{
    if (eeType.isEmpty())
        return 0;
    switch (quint8(eeType[0])) {
    case 1: return 30;
    case 8: return 120;
    case 16: return 250;
    case 64: return 1000;
    default: return 0;
    }
}

// Matches by prefix, so "read " counts the reads of each characteristic, and "read cbParameters"
// also counts those of cbParametersM2.
int SimulatedBoard::count(const QString &logPrefix) const
{
    return int(std::count_if(log.begin(), log.end(), [&](const QString &l) { return l.startsWith(logPrefix); }));
}

// Errors queue up behind those already scripted. The key is an operation such as "read", which
// applies to any characteristic, or "read:eeType" for one alone; takeFailure() uses up one entry
// per matching call.
void SimulatedBoard::scriptFailures(const QString &operation, QList<std::optional<BleClientError>> errors)
{
    m_failures[operation].append(errors);
}

void SimulatedBoard::scriptAnswers(const QString &characteristic, QList<SimAnswer> answers)
{
    m_answers[characteristic].append(answers);
}

// The queue for the one characteristic goes before the queue for the whole operation. At most one
// entry is used per call: with an empty entry in "read:eeType" and an error in "read", a read of
// eeType goes through and the error stays queued for a later read.
std::optional<BleClientError> SimulatedBoard::takeFailure(const QString &operation, const QString &characteristic)
{
    for (const QString &key : {operation + QLatin1Char(':') + characteristic, operation}) {
        auto it = m_failures.find(key);
        if (it != m_failures.end() && !it->isEmpty())
            return it->takeFirst(); // an empty entry lets this call through
    }
    return std::nullopt;
}

// Returns true when this operation is the one that takes the link down; the caller must then throw
// instead of scheduling an answer. With a countdown of 3 and m_dropsAfter at 2, the third
// operation drops the link, and so do the next two, each on whatever link is up by then. A
// countdown of 0 means no drop is planned.
bool SimulatedBoard::countOperation()
{
    ++gattOperations;
    if (m_dropCountdown > 0 && --m_dropCountdown == 0) {
        if (m_dropsAfter > 0) {
            --m_dropsAfter;
            // A countdown of 1 makes the very next counted operation drop the link again.
            m_dropCountdown = 1;
        }
        dropLink();
        return true;
    }
    return false;
}

// The pointer refers into the services list, so it is valid only while that list is unchanged.
// Callers copy the name out before they wait.
const SimulatedBoard::Characteristic *SimulatedBoard::find(const QUuid &service,
                                                           const QUuid &characteristic) const
{
    for (const Service &s : services) {
        if (s.uuid != QBluetoothUuid(service))
            continue;
        for (const Characteristic &c : s.characteristics)
            if (c.uuid == QBluetoothUuid(characteristic))
                return &c;
    }
    return nullptr;
}

// Cuts or pads the name with zero bytes to exactly 16, then takes the version from what is left,
// so a version suffix beyond the sixteenth byte is not seen.
void SimulatedBoard::runFirmware(const QByteArray &name)
{
    firmwareName = name.left(16).leftJustified(16, '\0');
    reportFirmwareVersion();
}

// Reads the version from the end of the firmware name: a name ending in "_V2_10" puts 10 in byte
// 18 and 2 in byte 19. A name without such an ending leaves the status block as it was.
void SimulatedBoard::reportFirmwareVersion()
{
    static const QRegularExpression versioned(QStringLiteral("_V(\\d{1,3})_(\\d{1,3})$"));
    // The zero padding has to go first, since the pattern is anchored to the end of the text.
    const QRegularExpressionMatch m = versioned.match(QString::fromLatin1(firmwareName).remove(QChar(u'\0')).trimmed());
    const int major = m.captured(1).toInt();
    const int minor = m.captured(2).toInt();
    // Three digits allow values up to 999, but each number must fit one byte; the size check keeps
    // index 19 inside the block.
    if (m.hasMatch() && major <= 255 && minor <= 255 && statusBlock.size() >= 20) {
        statusBlock[18] = char(minor);
        statusBlock[19] = char(major);
    }
}

// The frame is kept before it is sent, so a later read of rcTransmission returns it even if no
// notification got through. Code 0x123456 goes out as 56 34 12, followed by the key and the
// counter, low byte first.
void SimulatedBoard::press(quint32 code, quint8 key, quint16 counter)
{
    QByteArray frame(6, '\0');
    frame[0] = char(code & 0xFF);
    frame[1] = char((code >> 8) & 0xFF);
    frame[2] = char((code >> 16) & 0xFF);
    frame[3] = char(key);
    frame[4] = char(counter & 0xFF);
    frame[5] = char((counter >> 8) & 0xFF);
    lastFrame = frame;
    sendNotification(QStringLiteral("rcTransmission"), frame, std::chrono::milliseconds(0));
}

// Written pieces of a parameter image gather in the pending buffers and replace the stored image
// only here, on a read of either image or when the link goes down. An empty buffer means nothing
// was written, so the stored image stays.
void SimulatedBoard::commitParameters()
{
    if (!m_pendingParameters.isEmpty())
        parameters = std::exchange(m_pendingParameters, {});
    if (!m_pendingParametersM2.isEmpty())
        parametersM2 = std::exchange(m_pendingParametersM2, {});
}

// Gives the value at the moment the board answers. Reading either parameter image commits both
// pending ones first, so a read just after a series of writes returns the pieces joined in order.
// A name not listed here gives an empty value.
QByteArray SimulatedBoard::handleRead(const QString &name)
{
    if (name == QLatin1String("cbDiagnostics"))
        return statusBlock;
    if (name == QLatin1String("cbParameters") || name == QLatin1String("cbParametersM2")) {
        commitParameters();
        return name == QLatin1String("cbParameters") ? parameters : parametersM2;
    }
    if (name == QLatin1String("cbPassword"))
        return boardPassword;
    if (name == QLatin1String("rcTransmission"))
        return lastFrame;
    if (name == QLatin1String("eeToggleLock"))
        return QByteArray(1, char(lock));
    if (name == QLatin1String("eePassword"))
        return memoryPassword;
    if (name == QLatin1String("eeType"))
        return eeType;
    if (name == QLatin1String("fwName"))
        return firmwareName;
    return {};
}

// Applies the write at once and returns the bytes to notify, or nullopt for a characteristic that
// answers with the write response alone. For the commands a single 0 byte accepts and a single 1
// byte refuses; eeRead answers with a full record instead.
std::optional<QByteArray> SimulatedBoard::handleWrite(const QString &name, const QByteArray &value)
{
    const QByteArray ack(1, '\0');
    if (name == QLatin1String("cbParameters")) {
        // Appended, not assigned: an image longer than one write arrives in pieces.
        m_pendingParameters.append(value);
    } else if (name == QLatin1String("cbParametersM2")) {
        m_pendingParametersM2.append(value);
    } else if (name == QLatin1String("cbPassword")) {
        boardPassword = value;
    } else if (name == QLatin1String("rcSubstitution")) {
        if (value.size() != 3)
            return QByteArray(1, '\1');
        // The same low-byte-first order as in press(): 56 34 12 is stored as 0x123456.
        linkedCodes.append(quint8(value[0]) | quint32(quint8(value[1])) << 8 | quint32(quint8(value[2])) << 16);
        return ack;
    } else if (name == QLatin1String("eeToggleLock")) {
        if (!value.isEmpty())
            lock = quint8(value[0]);
    } else if (name == QLatin1String("eePassword")) {
        memoryPassword = value;
    } else if (name == QLatin1String("eeRead")) {
        if (value.size() != 2)
            return QByteArray(1, '\1');
        const int slot = quint8(value[0]) | quint8(value[1]) << 8;
        // Starts from a blank record that carries the requested slot number, so an empty slot, or
        // one beyond the capacity, is still answered with nine bytes.
        QByteArray record = memoryRecord(slot, 0, 0, 0, 0);
        if (slot < capacity() && slots.contains(slot))
            record.replace(2, 7, slots.value(slot));
        return record;
    } else if (name == QLatin1String("eeWrite")) {
        if (value.size() != 9)
            return QByteArray(1, '\1');
        const int slot = quint8(value[0]) | quint8(value[1]) << 8;
        if (slot >= capacity())
            return QByteArray(1, '\1');
        slots[slot] = value.mid(2);
        return ack;
    } else if (name == QLatin1String("fwName")) {
        firmwareName = value;
    } else if (name == QLatin1String("fwLoad")) {
        firmwareLines.append(QString::fromLatin1(value));
        return ack;
    } else if (name == QLatin1String("fwStart")) {
        // Only the single byte 1 starts the firmware; any other value is refused and leaves the
        // reported version alone.
        if (value != QByteArray(1, '\1'))
            return QByteArray(1, '\1');
        firmwareStarted = true;
        reportFirmwareVersion();
        return ack;
    }
    return std::nullopt;
}

// The link generation is taken now and compared when the timer fires, so a notification sent
// before a drop does not turn up on the next link. Even a zero delay goes through the event loop,
// so the caller returns before the signal is emitted. Only delivered notifications are logged.
void SimulatedBoard::sendNotification(const QString &name, const QByteArray &value, std::chrono::milliseconds delay)
{
    const quint64 generation = m_linkGeneration;
    QTimer::singleShot(delay, this, [this, name, value, generation] {
        // Notifications reach the central only on the link they were sent on,
        // and only while the central has switched them on.
        if (!m_connected || generation != m_linkGeneration || !m_cccd.contains(name))
            return;
        log.append(QStringLiteral("notify ") + name + QLatin1Char(' ') + QString::fromLatin1(value.toHex()));
        for (const Service &s : services)
            for (const Characteristic &c : s.characteristics)
                if (c.name == name) {
                    Q_EMIT m_central->notificationReceived(deviceId, s.uuid, c.uuid, value);
                    return;
                }
    });
}

void SimulatedBoard::dropLink()
{
    goDown(true);
}

// The one way a link ends, whether lost or closed on request; on a board that is not connected it
// does nothing, so counts and signals come once per link. The state is cleared and the generation
// raised before anyone is told, so code that reacts to the failure or the signal already finds the
// link down.
void SimulatedBoard::goDown(bool lost)
{
    if (!m_connected)
        return;
    m_connected = false;
    m_discovered = false;
    m_cccd.clear();
    ++m_linkGeneration;
    commitParameters();
    ++disconnects;
    log.append(lost ? QStringLiteral("link lost") : QStringLiteral("disconnect"));
    // The list is emptied before the answers fail, so calls set off by a failure can add to it
    // without disturbing this loop.
    auto pending = std::exchange(m_pending, {});
    for (auto &p : pending)
        p.fail(std::make_exception_ptr(disconnectedError(QStringLiteral("gatt"))));
    Q_EMIT m_central->deviceDisconnected(deviceId);
}

// ------------------------------------------------------------------------------------------------
// Central

SimulatedCentral::SimulatedCentral(QObject *parent)
    : BleCentral(parent)
{
}

// The boards are also QObject children of the central. The member list destroys them first, and a
// destroyed child leaves its parent, so they are not deleted twice.
SimulatedCentral::~SimulatedCentral() = default;

// Each board lives in its own allocation, so the returned pointer stays valid when more boards are
// added. The central keeps ownership. If two boards share an id, board() finds the one added
// first.
SimulatedBoard *SimulatedCentral::addBoard(const QString &deviceId, const QString &advertisedName,
                                           const QString &platformName)
{
    m_boards.push_back(std::make_unique<SimulatedBoard>(this, deviceId, advertisedName, platformName));
    return m_boards.back().get();
}

SimulatedBoard *SimulatedCentral::board(const QString &deviceId) const
{
    for (const auto &b : m_boards)
        if (b->deviceId == deviceId)
            return b.get();
    return nullptr;
}

QList<SimulatedBoard *> SimulatedCentral::boards() const
{
    QList<SimulatedBoard *> out;
    for (const auto &b : m_boards)
        out.append(b.get());
    return out;
}

// A connection attempt still under way counts as busy, not just a link that is up.
bool SimulatedCentral::linksIdle() const
{
    return std::none_of(m_boards.begin(), m_boards.end(),
                        [](const auto &b) { return b->m_connected || b->pendingConnectAttempts > 0; });
}

// Turning the adapter to any state but on ends the scan and drops the links first, so
// adapterStateChanged comes after the scanning and disconnect signals. The new state is stored
// before all of them, so a call made from a handler sees it.
void SimulatedCentral::setAdapterState(BleAdapterState state)
{
    if (state == m_adapter)
        return;
    m_adapter = state;
    if (state != BleAdapterState::on) {
        setScanning(false);
        for (const auto &b : m_boards)
            b->goDown(true);
    }
    Q_EMIT adapterStateChanged(state);
}

// Raises the scan generation on each real change, which silences the timers of the scan before.
// Setting the same value again emits nothing and leaves those timers valid.
void SimulatedCentral::setScanning(bool scanning)
{
    if (scanning == m_scanning)
        return;
    m_scanning = scanning;
    ++m_scanGeneration;
    Q_EMIT scanningChanged(scanning);
}

// Checks the adapter before the id, so with the adapter off even an unknown device reports the
// adapter error.
SimulatedBoard *SimulatedCentral::requireBoard(const QString &function, const QString &deviceId) const
{
    if (m_adapter != BleAdapterState::on)
        throw BleClientError(function, kPlatform, BleClientError::codeAdapterOff, QStringLiteral("Bluetooth adapter is off"));
    SimulatedBoard *b = board(deviceId);
    if (!b)
        throw BleClientError(function, kPlatform, BleClientError::codeUnknownDevice, QStringLiteral("device not found"));
    return b;
}

SimulatedBoard *SimulatedCentral::requireConnected(const QString &function, const QString &deviceId) const
{
    SimulatedBoard *b = requireBoard(function, deviceId);
    if (!b->m_connected)
        throw disconnectedError(function);
    return b;
}

const SimulatedBoard::Characteristic *SimulatedCentral::requireCharacteristic(const QString &function,
                                                                              SimulatedBoard *board,
                                                                              const QUuid &service,
                                                                              const QUuid &characteristic) const
{
    const SimulatedBoard::Characteristic *c = board->find(service, characteristic);
    if (!c)
        throw BleClientError(function, kPlatform, BleClientError::codeNotSupported,
                             QStringLiteral("characteristic not present on the device"));
    return c;
}

namespace {

/// A pending answer of the board that a dropped link fails.
template <typename T, typename List>
Deferred<T> pendingOn(List &pending)
{
    // Copies of a Deferred share one state: the list holds one to fail it, the timer one to
    // resolve it and the caller one to await. The two small functions hide T, so answers of
    // different types fit in one list.
    Deferred<T> d;
    // Forget answers that came, so a long session does not grow the list.
    std::erase_if(pending, [](const auto &p) { return p.done(); });
    pending.push_back({[d] { return d.isDone(); }, [d](std::exception_ptr e) mutable { d.reject(std::move(e)); }});
    return d;
}

} // namespace

// Returns as soon as the scan has begun; timers do the rest. One ends the scan after the duration,
// the other starts the first tick.
QCoro::Task<void> SimulatedCentral::startScan(std::chrono::milliseconds duration)
{
    if (m_adapter != BleAdapterState::on)
        throw BleClientError(QStringLiteral("startScan"), kPlatform, BleClientError::codeAdapterOff,
                             QStringLiteral("Bluetooth adapter is off"));
    if (!startScanFailures.isEmpty())
        throw startScanFailures.takeFirst();
    // Ending a running scan first makes the next call a real change, so the generation moves on
    // and the old scan's end timer cannot cut the new scan short.
    setScanning(false);
    m_seen.clear();
    ++scansStarted;
    setScanning(true);
    const quint64 generation = m_scanGeneration;
    QTimer::singleShot(duration, this, [this, generation] {
        if (generation == m_scanGeneration)
            setScanning(false);
    });
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_scanGeneration)
            scanTick();
    });
    co_return;
}

// Results build up over the scan: a board seen again has its entry refreshed in place, and one
// that stops advertising or connects keeps its last entry. Nothing is emitted until a board has
// been seen.
void SimulatedCentral::scanTick()
{
    if (!m_scanning)
        return;
    for (const auto &b : m_boards) {
        if (!b->advertising || b->m_connected)
            continue;
        auto it = std::find_if(m_seen.begin(), m_seen.end(), [&](const BleScanResult &r) { return r.deviceId == b->deviceId; });
        const BleScanResult result{b->deviceId, b->advertisedName, b->platformName, b->rssi};
        if (it == m_seen.end())
            m_seen.append(result);
        else
            *it = result;
    }
    // Taken before the signal: if a handler restarts the scan, this chain of ticks then ends
    // instead of running beside the new one.
    const quint64 generation = m_scanGeneration;
    if (!m_seen.isEmpty())
        Q_EMIT scanResultsChanged(m_seen);
    QTimer::singleShot(timings.scanInterval, this, [this, generation] {
        if (generation == m_scanGeneration)
            scanTick();
    });
}

QCoro::Task<void> SimulatedCentral::stopScan()
{
    if (!stopScanFailures.isEmpty())
        throw stopScanFailures.takeFirst();
    setScanning(false);
    co_return;
}

// A board that is already connected succeeds at once, without using up a scripted failure.
// Otherwise two timers share the attempt, and whichever fires first settles it; the other finds it
// done and leaves the count of pending attempts alone. In any mode but accept only the timeout is
// set, so the attempt ends in a timeout error.
QCoro::Task<void> SimulatedCentral::connectToDevice(const QString &deviceId, std::chrono::milliseconds timeout)
{
    const QString fn = QStringLiteral("connect");
    SimulatedBoard *b = requireBoard(fn, deviceId);
    if (b->m_connected)
        co_return;
    if (auto failure = b->takeFailure(fn))
        throw *failure;
    Deferred<void> attempt;
    ++b->pendingConnectAttempts;
    if (b->connectMode == SimulatedBoard::ConnectMode::accept) {
        QTimer::singleShot(timings.connect, b, [b, attempt]() mutable {
            if (attempt.isDone())
                return;
            --b->pendingConnectAttempts;
            b->m_connected = true;
            ++b->m_linkGeneration;
            b->m_pendingParameters.clear();
            b->m_pendingParametersM2.clear();
            ++b->connects;
            b->log.append(QStringLiteral("connect"));
            attempt.resolve();
        });
    }
    QTimer::singleShot(timeout, b, [b, attempt, timeout, fn]() mutable {
        if (attempt.isDone())
            return;
        // The attempt is cancelled: the board never sees the link come up.
        --b->pendingConnectAttempts;
        b->log.append(QStringLiteral("connect cancelled"));
        attempt.rejectWith(BleClientError(fn, kPlatform, BleClientError::codeTimeout,
                                          QStringLiteral("connection attempt timeout after %1 ms").arg(timeout.count())));
    });
    co_await attempt;
}

// Looks the board up without asking for the adapter, so it does not fail when the adapter is off.
// A board that is not connected passes quietly, since goDown() then does nothing.
QCoro::Task<void> SimulatedCentral::disconnectFromDevice(const QString &deviceId)
{
    SimulatedBoard *b = board(deviceId);
    if (!b)
        throw BleClientError(QStringLiteral("disconnect"), kPlatform, BleClientError::codeUnknownDevice,
                             QStringLiteral("device not found"));
    if (auto failure = b->takeFailure(QStringLiteral("disconnect")))
        throw *failure;
    b->goDown(false);
    co_return;
}

bool SimulatedCentral::isConnected(const QString &deviceId) const
{
    SimulatedBoard *b = board(deviceId);
    return b && b->m_connected;
}

// The services become visible only once the timer has fired. If the link drops before that,
// goDown() fails the wait and the discovered flag stays false.
QCoro::Task<QList<BleServiceInfo>> SimulatedCentral::discoverServices(const QString &deviceId)
{
    const QString fn = QStringLiteral("discoverServices");
    SimulatedBoard *b = requireConnected(fn, deviceId);
    if (auto failure = b->takeFailure(QStringLiteral("discover")))
        throw *failure;
    if (b->countOperation())
        throw disconnectedError(fn);
    auto d = pendingOn<void>(b->m_pending);
    const quint64 generation = b->m_linkGeneration;
    QTimer::singleShot(timings.discover, b, [b, d, generation]() mutable {
        if (generation != b->m_linkGeneration)
            return;
        b->m_discovered = true;
        b->log.append(QStringLiteral("discover"));
        d.resolve();
    });
    co_await d;
    co_return discoveredServices(deviceId);
}

// Empty for an unknown board, a link that is down, or a link on which discovery has not finished;
// a reconnect needs a new discovery.
QList<BleServiceInfo> SimulatedCentral::discoveredServices(const QString &deviceId) const
{
    QList<BleServiceInfo> out;
    SimulatedBoard *b = board(deviceId);
    if (!b || !b->m_connected || !b->m_discovered)
        return out;
    for (const auto &s : b->services) {
        BleServiceInfo info{s.uuid, {}};
        for (const auto &c : s.characteristics)
            info.characteristics.append({c.uuid, c.read, c.write, c.notify});
        out.append(info);
    }
    return out;
}

// A scripted failure is thrown before the operation is counted, so it does not bring a planned
// drop closer, while a read that is not permitted does count.
QCoro::Task<QByteArray> SimulatedCentral::read(const QString &deviceId, const QUuid &service,
                                               const QUuid &characteristic)
{
    const QString fn = QStringLiteral("readCharacteristic");
    SimulatedBoard *b = requireConnected(fn, deviceId);
    const auto *c = requireCharacteristic(fn, b, service, characteristic);
    const QString name = c->name;
    if (auto failure = b->takeFailure(QStringLiteral("read"), name))
        throw *failure;
    if (b->countOperation())
        throw disconnectedError(fn);
    if (!c->read)
        throw BleClientError(fn, kPlatform, BleClientError::codeNotSupported, QStringLiteral("Read not permitted"));
    b->log.append(QStringLiteral("read ") + name);
    // A hold is taken out of the map as it is awaited, so it delays one read only. The read is
    // logged before the wait, which lets the log show that it has arrived.
    if (b->m_readHolds.contains(name))
        co_await b->m_readHolds.take(name);
    auto d = pendingOn<QByteArray>(b->m_pending);
    const quint64 generation = b->m_linkGeneration;
    QTimer::singleShot(timings.gatt, b, [b, d, name, generation]() mutable {
        // The value is fetched when the timer fires, not when the read was asked for, so a change
        // in between is seen.
        if (generation == b->m_linkGeneration)
            d.resolve(b->handleRead(name));
    });
    co_return co_await d;
}

// The board applies the value before the write response is due, so a response scripted as lost
// still leaves the write done. The response and the notification run on separate timers, and the
// script decides their order and whether each comes.
QCoro::Task<void> SimulatedCentral::writeWithResponse(const QString &deviceId, const QUuid &service,
                                                      const QUuid &characteristic, const QByteArray &value)
{
    const QString fn = QStringLiteral("writeCharacteristic");
    SimulatedBoard *b = requireConnected(fn, deviceId);
    const auto *c = requireCharacteristic(fn, b, service, characteristic);
    const QString name = c->name;
    if (auto failure = b->takeFailure(QStringLiteral("write"), name)) {
        // A refused piece spoils the image being received.
        if (name == QLatin1String("cbParameters"))
            b->m_pendingParameters.clear();
        if (name == QLatin1String("cbParametersM2"))
            b->m_pendingParametersM2.clear();
        throw *failure;
    }
    if (b->countOperation())
        throw disconnectedError(fn);
    if (!c->write)
        throw BleClientError(fn, kPlatform, BleClientError::codeNotSupported, QStringLiteral("Write not permitted"));
    // A write over 254 bytes is counted but still carried out.
    if (value.size() > 254)
        ++b->oversizedWrites;
    b->log.append(QStringLiteral("write ") + name + QLatin1Char(' ') + QString::fromLatin1(value.toHex()));
    if (b->m_writeHolds.contains(name))
        co_await b->m_writeHolds.take(name);

    const std::optional<QByteArray> answer = b->handleWrite(name, value);
    SimAnswer script;
    if (answer) {
        // A script is used up only by a write that has an answer to notify; for the others the
        // queue stays as it is.
        auto it = b->m_answers.find(name);
        if (it != b->m_answers.end() && !it->isEmpty())
            script = it->takeFirst();
    }
    auto d = pendingOn<void>(b->m_pending);
    const quint64 generation = b->m_linkGeneration;
    auto respond = [b, d, generation]() mutable {
        if (generation == b->m_linkGeneration)
            d.resolve();
    };
    if (answer) {
        QByteArray bytes = *answer;
        switch (script.kind) {
        case SimAnswer::nack: bytes = QByteArray(1, '\1'); break;
        case SimAnswer::empty: bytes.clear(); break;
        case SimAnswer::wrongSlot:
            // Only an answer long enough to hold a slot number can name the wrong one, so a
            // one-byte acknowledgement passes unchanged. Slot 255, sent as FF 00, becomes 256,
            // sent as 00 01, with that slot's own content if it has any.
            if (bytes.size() >= 2) {
                const int next = (quint8(bytes[0]) | quint8(bytes[1]) << 8) + 1;
                bytes = SimulatedBoard::memoryRecord(next, 0, 0, 0, 0);
                if (b->slots.contains(next))
                    bytes.replace(2, 7, b->slots.value(next));
            }
            break;
        default: break;
        }
        // Adding the response delay puts the notification after the response: with 10 ms for the
        // response and 5 ms for the notification, they come at 10 and 15 ms, plus any scripted
        // delay.
        const auto notifyDelay = timings.gatt + timings.notify + script.delay;
        const auto loseResponse = [b, d, generation]() mutable {
            if (generation == b->m_linkGeneration)
                d.rejectWith(BleClientError(QStringLiteral("writeCharacteristic"), kPlatform,
                                            BleClientError::codeGattError, QStringLiteral("GATT ERROR")));
        };
        if (script.kind == SimAnswer::responseLostAfterAnswer) {
            b->sendNotification(name, bytes, std::chrono::milliseconds(0));
            // The extra millisecond keeps the response behind the notification even when the GATT
            // delay is zero.
            QTimer::singleShot(timings.gatt + std::chrono::milliseconds(1), b, loseResponse);
        } else if (script.kind == SimAnswer::responseLostBeforeAnswer) {
            QTimer::singleShot(timings.gatt, b, loseResponse);
            b->sendNotification(name, bytes, notifyDelay);
        } else if (script.kind == SimAnswer::beforeWriteResponse) {
            b->sendNotification(name, bytes, std::chrono::milliseconds(0));
            QTimer::singleShot(timings.gatt + std::chrono::milliseconds(1), b, respond);
        } else if (script.until) {
            QTimer::singleShot(timings.gatt, b, respond);
            // The write response comes on time; the notification delay starts to run only once the
            // awaited event has happened.
            script.until->then(b, [b, name, bytes, notifyDelay] { b->sendNotification(name, bytes, notifyDelay); });
        } else {
            QTimer::singleShot(timings.gatt, b, respond);
            if (script.kind != SimAnswer::drop)
                b->sendNotification(name, bytes, notifyDelay);
            if (script.kind == SimAnswer::twice)
                b->sendNotification(name, bytes, notifyDelay);
        }
    } else {
        QTimer::singleShot(timings.gatt, b, respond);
    }
    co_await d;
}

// The switch takes effect when the timer fires, not at the call. A notification that falls due
// before then is still judged by the old setting.
QCoro::Task<void> SimulatedCentral::setNotify(const QString &deviceId, const QUuid &service,
                                              const QUuid &characteristic, bool enabled)
{
    const QString fn = QStringLiteral("setNotifyValue");
    SimulatedBoard *b = requireConnected(fn, deviceId);
    const auto *c = requireCharacteristic(fn, b, service, characteristic);
    const QString name = c->name;
    if (auto failure = b->takeFailure(QStringLiteral("notify"), name))
        throw *failure;
    if (b->countOperation())
        throw disconnectedError(fn);
    if (!c->notify)
        throw BleClientError(fn, kPlatform, BleClientError::codeNotSupported, QStringLiteral("Notify not supported"));
    auto d = pendingOn<void>(b->m_pending);
    const quint64 generation = b->m_linkGeneration;
    QTimer::singleShot(timings.gatt, b, [b, d, name, enabled, generation]() mutable {
        if (generation != b->m_linkGeneration)
            return;
        if (enabled)
            b->m_cccd.insert(name);
        else
            b->m_cccd.remove(name);
        b->log.append(QStringLiteral("cccd ") + name + (enabled ? QStringLiteral(" on") : QStringLiteral(" off")));
        d.resolve();
    });
    co_await d;
}

// ------------------------------------------------------------------------------------------------
// Receiver memory

void SimulatedBoard::storeRemote(int slot, quint32 code, quint8 channels12, quint8 channels34, quint16 counter)
{
    slots[slot] = memoryRecord(slot, code, channels12, channels34, counter).mid(2);
}

// One nine-byte record per slot in slot order, as eeRead would answer them, so an empty slot shows
// its number followed by seven zero bytes.
QList<QByteArray> SimulatedBoard::memoryRecords() const
{
    QList<QByteArray> out;
    for (int slot = 0; slot < capacity(); ++slot) {
        QByteArray record = memoryRecord(slot, 0, 0, 0, 0);
        if (slots.contains(slot))
            record.replace(2, 7, slots.value(slot));
        out.append(record);
    }
    return out;
}
