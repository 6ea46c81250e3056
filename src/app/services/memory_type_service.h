// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "models/api/dto/memory_api_dto.h"
#include "models/entities/memory.h"
#include "models/requests/find_all.h"

#include <QCoro/QCoroTask>

#include <vector>

/// The kinds of receiver memory, read locally and pulled from the backend.
class MemoryTypeService {
public:
    /// The size the memory workflow asks for.
    static constexpr qint64 kDefaultSize = 30;

    /// Smallest size first; page of ten, -1 for all; filter "search".
    QCoro::Task<std::vector<MemoryType>> findAll(FindAllRequest request);
    /// DbNotFoundFailure "Memory type with size <n> not found in local database."
    QCoro::Task<MemoryType> findOneBySize(qint64 size = kDefaultSize);
    QCoro::Task<void> pull();
    QCoro::Task<qint64> pullOne(MemoryTypeApiDTO type, Tx *tx = nullptr);
};
