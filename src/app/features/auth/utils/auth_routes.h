// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "navigation/route_args.h"

/// Routes the account pages lead to.
namespace AuthRoutes {

/// The e-mail-sent page, subtitled with the translation of `subtitleKey`.
RouteRecord emailSent(const char *subtitleKey);

} // namespace AuthRoutes
