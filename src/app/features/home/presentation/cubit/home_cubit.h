// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/screen_state.h"
#include "kit/page_machine.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

/// State of the home screen: after a choice, success with the discovery
/// route to open, or failure with the warning that says why not.
struct HomeState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString destination MEMBER destination)

public:
    QString destination;
    bool operator==(const HomeState &) const = default;
};

/// The user chose the cloud relay.
struct InternetChosen {};
/// The user chose Bluetooth LE.
struct BluetoothChosen {};

/// The two ways to reach a board. Each press checks its link again: offline
/// (or a connectivity check that fails) gives InternetNotAvailableWarning;
/// an adapter that is off or not yet known gives BluetoothNotAvailableWarning.
/// A link that is there opens its discovery page (`destination`). A press
/// while the same check runs is dropped.
class HomeCubit : public Bloc<std::variant<InternetChosen, BluetoothChosen>, HomeState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HomeState state READ state NOTIFY stateChanged)

public:
    explicit HomeCubit(QObject *parent = nullptr);

    Q_INVOKABLE void chooseInternet() { add(InternetChosen{}); }
    Q_INVOKABLE void chooseBluetooth() { add(BluetoothChosen{}); }

private:
    static QCoro::Task<void> onInternet(const InternetChosen &event, Emitter<HomeState> &emit);
    static QCoro::Task<void> onBluetooth(const BluetoothChosen &event, Emitter<HomeState> &emit);
};
