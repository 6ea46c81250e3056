// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/memory_type_service.h"

#include "core/utils/logging.h"
#include "repositories/memory_type_repository/memory_type_repository.h"
#include "services/pull_loop.h"
#include "services/service_lists.h"

// Reads memory types from the local table and fills that table from the backend. pull stores the
// fetched records as one batch and falls back to pullOne, item by item, when the batch fails.
// MemoryService::pullOne uses the same pullOne for the type of a memory, passing its own
// transaction.
QCoro::Task<std::vector<MemoryType>> MemoryTypeService::findAll(FindAllRequest request)
{
    const auto page = co_await MemoryTypeRepository::offline().findAll(std::move(request));
    co_return ServiceLists::entitiesOf<MemoryType>(page.data);
}

QCoro::Task<MemoryType> MemoryTypeService::findOneBySize(qint64 size)
{
    qCInfo(lcData).noquote() << QStringLiteral("Finding memory type with size: ") + QString::number(size);
    const MemoryTypeDbDTO dto = co_await MemoryTypeRepository::offline().findOneBySize(size);
    co_return MemoryType::fromDTO(dto);
}

QCoro::Task<void> MemoryTypeService::pull()
{
    co_await PullLoop::pullRecords<MemoryTypeRepository, MemoryTypeApiDTO>(
        *this, {QStringLiteral("Fetching memory type entries page with offset: "), QStringLiteral("memory type entry"),
                "Memory types pulled"});
}

QCoro::Task<qint64> MemoryTypeService::pullOne(MemoryTypeApiDTO type, Tx *tx)
{
    MemoryTypeOfflineRepository offline = MemoryTypeRepository::offline();
    // Looked up in the same `tx` as the write below, so a type stored earlier in that transaction
    // is updated instead of inserted again.
    const bool known = co_await offline.existsFromServer(type.documentId(), tx);
    co_return co_await PullLoop::storeRecord(offline, known, std::move(type), tx);
}
