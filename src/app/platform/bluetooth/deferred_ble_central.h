// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/bluetooth/ble_central.h"

#include <functional>
#include <memory>

/// The platform's Bluetooth LE central, made only when first needed: opening
/// it asks the Bluetooth stack (over the system bus) for its adapters, which
/// the first screen does not need. It is made when the main window has shown
/// its first frame (so that the adapter's state is known soon after start),
/// or earlier by the first call that needs it. Until then there is no report
/// of the adapter (`unknown`), no scan and no connection.
class DeferredBleCentral : public BleCentral {
    Q_OBJECT
public:
    using Factory = std::function<std::shared_ptr<BleCentral>()>;
    explicit DeferredBleCentral(Factory factory, QObject *parent = nullptr);
    ~DeferredBleCentral() override;

    /// Whether the platform's central has been made.
    [[nodiscard]] bool isOpen() const { return m_central != nullptr; }

    BleAdapterState adapterState() const override;
    bool isScanning() const override;
    void setVerboseLogging() override;
    ORVAPP_BLE_CENTRAL_STEPS

    /// Makes the platform's central now (once) and gives it.
    BleCentral &open();

private:
    Factory m_factory;
    std::shared_ptr<BleCentral> m_central;
    bool m_verbose = false;
};
