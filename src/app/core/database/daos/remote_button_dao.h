// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// RemoteButtonDao is declared beside RemoteDao.
#include "core/database/daos/remote_dao.h"
