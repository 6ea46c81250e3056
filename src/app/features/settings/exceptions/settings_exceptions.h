// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

/// Deleting the account while the machine is offline: nothing is sent.
ORV_DECLARE_CUSTOM_EXCEPTION(InternetRequiredWarning,
                             "features.settings.presentation.screens.account.toasts.warning.internet_required", false)
/// A language switch that could not be made (download, cache or load); the
/// language shown stays as it was.
ORV_DECLARE_CUSTOM_EXCEPTION(LocaleSwitchFailure, "features.settings.presentation.screens.locale.error", true)
