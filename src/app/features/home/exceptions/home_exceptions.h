// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

/// The internet choice of the home screen while the machine is offline.
ORV_DECLARE_CUSTOM_EXCEPTION(InternetNotAvailableWarning,
                             "features.home.presentation.screens.home.toasts.warning.internet_not_available", false)
/// The Bluetooth choice while the adapter is off or not yet known.
ORV_DECLARE_CUSTOM_EXCEPTION(BluetoothNotAvailableWarning,
                             "features.home.presentation.screens.home.toasts.warning.bluetooth_not_available", false)
