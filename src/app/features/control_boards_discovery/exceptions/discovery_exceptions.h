// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

/// "Synchronise now" pressed while the machine is offline: the board models
/// cannot be fetched, so the page stays as it is.
ORV_DECLARE_CUSTOM_EXCEPTION(ModelsSynchronisationOfflineWarning,
                             "features.control_boards_discovery.presentation.widgets.unknown_models_notice.offline", false)
