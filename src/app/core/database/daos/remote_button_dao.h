// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#pragma once

// RemoteButtonDao is declared beside RemoteDao.
#include "core/database/daos/remote_dao.h"
