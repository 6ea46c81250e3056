// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// MemoryTypeDao is declared beside MemoryDao.
#include "core/database/daos/memory_dao.h"
