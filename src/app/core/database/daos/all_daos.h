// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The nine data access objects at once.
#include "core/database/daos/control_board_dao.h"
#include "core/database/daos/control_board_model_dao.h"
#include "core/database/daos/file_dao.h"
#include "core/database/daos/gateway_dao.h"
#include "core/database/daos/memory_dao.h"
#include "core/database/daos/remote_dao.h"
#include "core/database/daos/user_dao.h"
