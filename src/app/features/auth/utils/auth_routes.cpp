// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/auth/utils/auth_routes.h"

#include "kit/text_translator.h"
#include "navigation/route_table.h"

RouteRecord AuthRoutes::emailSent(const char *subtitleKey)
{
    return Routes::emailSent(KitText::instance().tr(QString::fromLatin1(subtitleKey)));
}
