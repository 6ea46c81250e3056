// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/common/field_record.h"

// What the forms of a saved board configuration share: the REST records, the
// database forms and the entities read their fields through these.

/// The accessors of a saved board configuration's (an entry's) forms beyond
/// those of every record.
/// `configuration()`: The JSON object {"parameters": [hex...], "parametersM2": [hex...] or null}.
ORVAPP_RECORD_ACCESSORS(ControlBoardEntryAccessors,
                        address, user, controlBoardModel, gateway, configuration, firmwareVersion);
