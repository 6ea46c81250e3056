// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_discovery/presentation/bloc/bluetooth_discovery_bloc.h"

#include "core/di/service_container.h"
#include "navigation/route_table.h"
#include "core/utils/deferred.h"
#include "core/utils/error_utils.h"
#include "core/utils/logging.h"
#include "services/bluetooth_service/bluetooth_service.h"

#include <QPointer>

namespace {

using State = BluetoothDiscoveryState;

/// The listening of one submit: takes the scan's devices and errors into the
/// state, and ends (`ended`) once nothing has arrived for the idle time, or
/// when the machine closes or goes.
class ScanListener : public QObject {
public:
    // Sits as a local in the coroutine of onSubmitted() and is the receiver of each connection, so
    // they all drop when that coroutine ends. Both closedChanged and destroyed lead to finish(),
    // which lets the waiting coroutine resume when the machine goes in either way.
    ScanListener(BluetoothEvents &events, KitClock &clock, std::chrono::milliseconds idle, Emitter<State> &emit,
                 StateMachineBase *machine)
        : m_clock(clock)
        , m_idle(idle)
        , m_emit(emit)
    {
        connect(&events, &BluetoothEvents::scanResult, this, &ScanListener::onDevice);
        connect(&events, &BluetoothEvents::unknownModelSkipped, this, &ScanListener::onUnknownModel);
        connect(&events, &BluetoothEvents::scanError, this, &ScanListener::onError);
        connect(machine, &StateMachineBase::closedChanged, this, &ScanListener::finish);
        connect(machine, &QObject::destroyed, this, &ScanListener::finish);
    }
    ~ScanListener() override
    {
        if (m_timer)
            m_clock.cancel(m_timer);
    }

    /// Listening begins: the idle time starts now.
    void start()
    {
        m_started = true;
        restartIdleTime();
    }
    [[nodiscard]] bool timedOut() const { return m_timedOut; }

    Deferred<void> ended;

private:
    // Does nothing before start(): devices reported while the scan is still starting are listed,
    // but a slow start does not use up the idle time. After finish() no new timer may be set, as
    // the listening has already ended.
    void restartIdleTime()
    {
        if (!m_started || m_finished)
            return;
        m_clock.cancel(m_timer);
        // Each restart replaces the pending timer. With an idle time of 10 s, a device arriving 4
        // s after start() moves the end from 10 s to 14 s.
        m_timer = m_clock.schedule(m_idle, [self = QPointer<ScanListener>(this)] {
            if (self) {
                // The timer has fired, so its id is cleared before finish() could cancel it. The
                // time-out flag must also be set by then, since the resumed coroutine reads it to
                // tell an idle end from a closed machine.
                self->m_timer = 0;
                self->m_timedOut = true;
                self->finish();
            }
        });
    }

    void finish()
    {
        // Closing, destruction and the time-out can each get here, one after another; the exchange
        // lets the first one through, so `ended` is resolved once.
        if (std::exchange(m_finished, true))
            return;
        if (m_timer)
            m_clock.cancel(std::exchange(m_timer, 0));
        // Resumed from the event loop: nothing of this listener is on the stack then.
        QMetaObject::invokeMethod(this, [d = ended]() mutable { d.resolve(); }, Qt::QueuedConnection);
    }

    void onDevice(const CustomBluetoothDevice &device)
    {
        // Comes before the duplicate check on purpose: a device that is already listed still
        // counts as activity and keeps the listening going.
        restartIdleTime();
        if (m_emit.isDone())
            return;
        // Works on a copy of the current state, so a status set earlier stays. With two listeners
        // side by side, the first appends the device and the second finds its id here and leaves
        // the list alone.
        State next = m_emit.state();
        for (const CustomBluetoothDevice &d : std::as_const(next.devices)) {
            if (d.remoteId() == device.remoteId())
                return;
        }
        next.devices.append(device);
        m_emit(std::move(next));
    }

    void onUnknownModel(const QString &deviceId)
    {
        // Unlike a listed device, a skipped board does not restart the idle time: a scan that
        // meets nothing but unknown models ends after one idle period.
        if (m_emit.isDone() || m_emit.state().unknownModelBoards.contains(deviceId))
            return;
        State next = m_emit.state();
        next.unknownModelBoards.append(deviceId);
        m_emit(std::move(next));
    }

    void onError(const FailurePtr &failure)
    {
        // An error is activity too and does not end the listening. The Failure set below can
        // therefore still turn into Success when the idle time runs out.
        restartIdleTime();
        if (m_emit.isDone())
            return;
        State next = m_emit.state();
        next.status = ScreenStatus::Failure;
        next.exception = failure ? failure : std::make_shared<UnknownFailure>(QStringLiteral("Scan error"));
        m_emit(std::move(next));
    }

    KitClock &m_clock;
    std::chrono::milliseconds m_idle;
    Emitter<State> &m_emit;
    KitClock::TimerId m_timer = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_timedOut = false;
};

// Called from the destructor as well, so a failing service lookup is logged here and not thrown
// on. The stop is not awaited, because the machine may be gone before it completes.
void stopScanQuietly()
{
    try {
        BluetoothService &bluetooth = service<BluetoothService>();
        fireAndForget(bluetooth.stopScan(), [](std::exception_ptr) {
            // Reported by the link itself; nothing is left to stop.
        });
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "The scan could not be stopped:" << e.what();
    }
}

} // namespace

bool BluetoothDiscoveryState::operator==(const BluetoothDiscoveryState &other) const
{
    if (!ScreenState::operator==(other) || devices.size() != other.devices.size()
        || unknownModelBoards != other.unknownModelBoards)
        return false;
    // The sizes are equal here, so one index serves both lists. Order counts: ids A, B and B, A
    // differ, while a changed name under the same id does not make the states differ.
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (devices.at(i).remoteId() != other.devices.at(i).remoteId())
            return false;
    }
    return true;
}

BluetoothDiscoveryBloc::BluetoothDiscoveryBloc(QObject *parent)
    : BluetoothDiscoveryBloc(KitClock::screens(), kIdleTimeout, parent)
{
}

BluetoothDiscoveryBloc::BluetoothDiscoveryBloc(KitClock &clock, std::chrono::milliseconds idleTimeout, QObject *parent)
    : Cubit(State{}, parent)
    , m_clock(clock)
    , m_idleTimeout(idleTimeout)
    , m_devices(new DiscoveredDevicesModel(this))
{
    // The clock and the idle time are handed over as arguments, so the coroutine need not read
    // them from the machine after a suspension.
    on<BluetoothDiscoverySubmitted>([this](const BluetoothDiscoverySubmitted &, Emitter<State> &emit) {
        return onSubmitted(this, m_clock, m_idleTimeout, emit);
    });
    // completedRouteArgs() takes the devices from this model and not from the state, so the model
    // has to follow a state change before the success handler runs.
    connect(this, &StateMachineBase::stateChanged, this, [this] { m_devices->setDevices(state().devices); });
    // After the list above is up to date.
    onSuccess(this, [this] {
        Q_EMIT replace(Routes::ControlBoardsDiscoveryBluetoothCompletedRoute, completedRouteArgs());
    });
}

BluetoothDiscoveryBloc::~BluetoothDiscoveryBloc()
{
    // Holds for a machine that was never submitted too: unless stop() came first, a stop of the
    // scan is requested.
    if (!m_scanStopped)
        stopScanQuietly();
}

void BluetoothDiscoveryBloc::submit()
{
    try {
        add(BluetoothDiscoverySubmitted{});
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Discovery event refused:" << e.what();
    }
}

void BluetoothDiscoveryBloc::stop()
{
    // The flag is shared with the destructor, so stop() followed by destruction asks for one stop.
    // close() then reaches the listeners through closedChanged, and they end without a time-out
    // and so without Success.
    if (!std::exchange(m_scanStopped, true))
        stopScanQuietly();
    close();
}

QVariantMap BluetoothDiscoveryBloc::completedRouteArgs() const
{
    return {{QStringLiteral("devices"), m_devices->deviceList()},
            {QStringLiteral("unknownModels"), state().unknownModels()}};
}

void BluetoothDiscoveryBloc::synchronise()
{
    m_synchronisation.request(this, [this] { replaceAllWith({Routes::plain(Routes::SyncRoute)}); });
}

void BluetoothDiscoveryBloc::pick(int row)
{
    Q_EMIT replace(Routes::ControlBoardsConnectionRoute, m_devices->connectionRouteArgs(row));
}

// Runs one submit: Loading, start of the scan, listening, then Success or Failure. `self` is used
// before the first co_await and not after it, since the machine may go while this is suspended;
// from then on `emit.isDone()` decides whether a state may still be emitted.
QCoro::Task<void> BluetoothDiscoveryBloc::onSubmitted(BluetoothDiscoveryBloc *self, KitClock &clock,
                                                      std::chrono::milliseconds idleTimeout, Emitter<State> &emit)
{
    if (emit.isDone())
        co_return;
    const auto fail = [&emit](FailurePtr failure) {
        if (emit.isDone())
            return;
        State failed = emit.state();
        failed.status = ScreenStatus::Failure;
        failed.exception = std::move(failure);
        emit(std::move(failed));
    };
    {
        State scanning = emit.state(); // the list is kept
        scanning.status = ScreenStatus::Loading;
        emit(std::move(scanning));
    }
    BluetoothService *bluetooth = nullptr;
    try {
        bluetooth = &service<BluetoothService>();
    } catch (...) {
        fail(ErrorUtils::failureFromCurrentException());
        co_return;
    }
    // Listening from before the start, so nothing the scan reports is missed;
    // `self` is alive here (nothing has been awaited yet).
    ScanListener listener(bluetooth->scanResultStream(), clock, idleTimeout, emit, self);
    FailurePtr failure;
    // The handler gets the exception by reference, so a clone is stored to be shown after the
    // await.
    auto started = ErrorUtils::runWithErrorHandling(
        [bluetooth]() { return bluetooth->startScan(); },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(started);
    // A failed start leaves before listener.start(), so no idle timer runs and the Failure is not
    // overwritten by this submit.
    if (failure) {
        fail(std::move(failure));
        co_return;
    }
    if (emit.isDone())
        co_return;
    listener.start();
    co_await listener.ended;
    // Success needs a real time-out, even with no device found; a listening ended by closing emits
    // nothing.
    if (listener.timedOut() && !emit.isDone()) {
        State done = emit.state();
        done.status = ScreenStatus::Success;
        emit(std::move(done));
    }
}
