// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/kit_clock.h"
#include "kit/screen_state.h"
#include "kit/page_machine.h"
#include "features/control_boards_discovery/presentation/bloc/discovered_devices_model.h"
#include "features/control_boards_discovery/utils/models_synchronisation.h"
#include "models/bluetooth/custom_bluetooth_device.h"

#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <variant>

/// Start a scan and collect what it finds.
struct BluetoothDiscoverySubmitted {};
using BluetoothDiscoveryEvent = std::variant<BluetoothDiscoverySubmitted>;

/// The Bluetooth scan as the discovery screen shows it: `status` Loading
/// while scanning, Success once nothing has been found for the idle time,
/// Failure after a failed start or an error of the scan (the scan goes on
/// after such an error; the failure stays shown until the next change).
/// `devices`: one per device id, in the order they were first found.
struct BluetoothDiscoveryState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count)
    /// Boards the scan met but does not list, as their models are not stored
    /// on this computer (the board models are not synchronised yet).
    Q_PROPERTY(int unknownModels READ unknownModels)
    /// The page tells why boards are missing, and how to get them listed.
    Q_PROPERTY(bool showsUnknownModelsNotice READ showsUnknownModelsNotice)

public:
    QList<CustomBluetoothDevice> devices;
    /// The ids of those boards, each once.
    QStringList unknownModelBoards;

    [[nodiscard]] int count() const { return int(devices.size()); }
    [[nodiscard]] int unknownModels() const { return int(unknownModelBoards.size()); }
    [[nodiscard]] bool showsUnknownModelsNotice() const { return !unknownModelBoards.isEmpty(); }

    /// Devices compare by id: a listed device is never replaced.
    bool operator==(const BluetoothDiscoveryState &other) const;
};

/// The state machine of the Bluetooth discovery screen: starts the board
/// scan of the Bluetooth link and lists the boards it reports until, for the
/// idle time (10 s), nothing more arrives. The scan itself runs for 30 s and
/// is stopped when the machine goes (stop(), or its destruction).
///
/// Repeated submits (the retry panel) listen side by side; the list stays
/// free of duplicates and the first listening to fall idle ends the scan
/// with success: the list of everything found (completedRouteArgs(), with
/// the number of boards left out for an unknown model) takes the page's place. A picked board's connection takes it as well.
class BluetoothDiscoveryBloc : public Bloc<BluetoothDiscoveryEvent, BluetoothDiscoveryState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BluetoothDiscoveryState state READ state NOTIFY stateChanged)
    /// The devices as a list model (roles in DiscoveredDevicesModel).
    Q_PROPERTY(DiscoveredDevicesModel *devices READ devices CONSTANT)

public:
    using State = BluetoothDiscoveryState;
    static constexpr std::chrono::milliseconds kIdleTimeout{10000};

    explicit BluetoothDiscoveryBloc(QObject *parent = nullptr);
    /// `clock` drives the idle time-out (tests: a ManualClock that outlives the machine).
    BluetoothDiscoveryBloc(KitClock &clock, std::chrono::milliseconds idleTimeout, QObject *parent = nullptr);
    ~BluetoothDiscoveryBloc() override;

    [[nodiscard]] DiscoveredDevicesModel *devices() const { return m_devices; }

    /// BluetoothDiscoverySubmitted.
    Q_INVOKABLE void submit();
    /// Stops the scan and closes the machine (the screen goes away).
    Q_INVOKABLE void stop();
    /// The arguments of ControlBoardsDiscoveryBluetoothCompletedRoute: the
    /// devices found.
    Q_INVOKABLE QVariantMap completedRouteArgs() const;
    /// The board in `row` of `devices`: its connection takes the page's place.
    Q_INVOKABLE void pick(int row);
    /// The notice's way to the missing boards: online, the start-up
    /// synchronisation page takes the whole stack (it synchronises, then
    /// shows home); offline, a warning says so and the scan goes on.
    Q_INVOKABLE void synchronise();

private:
    static QCoro::Task<void> onSubmitted(BluetoothDiscoveryBloc *self, KitClock &clock,
                                         std::chrono::milliseconds idleTimeout, Emitter<State> &emit);

    KitClock &m_clock;
    std::chrono::milliseconds m_idleTimeout;
    DiscoveredDevicesModel *m_devices;
    bool m_scanStopped = false;
    ModelsSynchronisation m_synchronisation;
};
