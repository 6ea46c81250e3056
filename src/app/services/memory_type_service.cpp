#include "services/memory_type_service.h"

#include "core/utils/logging.h"
#include "repositories/memory_type_repository/memory_type_repository.h"
#include "services/pull_loop.h"

QCoro::Task<std::vector<MemoryType>> MemoryTypeService::findAll(FindAllRequest request)
{
    const auto page = co_await MemoryTypeRepository::offline().findAll(std::move(request));
    std::vector<MemoryType> out;
    for (const MemoryTypeDbDTO &dto : page.data)
        out.push_back(MemoryType::fromDTO(dto));
    co_return out;
}

QCoro::Task<MemoryType> MemoryTypeService::findOneBySize(qint64 size)
{
    qCInfo(lcData).noquote() << QStringLiteral("Finding memory type with size: ") + QString::number(size);
    const MemoryTypeDbDTO dto = co_await MemoryTypeRepository::offline().findOneBySize(size);
    co_return MemoryType::fromDTO(dto);
}

QCoro::Task<void> MemoryTypeService::pull()
{
    const std::optional<QDateTime> since = co_await MemoryTypeRepository::offline().getLastSyncDate();
    const std::vector<MemoryTypeApiDTO> items = co_await PullLoop::fetchAll<MemoryTypeApiDTO>(
        [](FindAllRequest r) { return MemoryTypeRepository::online().findAll(std::move(r)); }, since,
        QStringLiteral("Fetching memory type entries page with offset: "));
    std::function<QCoro::Task<void>(const MemoryTypeApiDTO &)> store = [this](const MemoryTypeApiDTO &item) -> QCoro::Task<void> {
        auto stored = pullOne(item);
        co_await std::move(stored);
    };
    std::function<QCoro::Task<void>(const std::vector<MemoryTypeApiDTO> &)> storeAll = [](const std::vector<MemoryTypeApiDTO> &all) {
        return MemoryTypeRepository::offline().storeAllFromServer(all);
    };
    auto storing = PullLoop::storeAll<MemoryTypeApiDTO>(items, std::move(storeAll), std::move(store), [](const MemoryTypeApiDTO &item) { return item.documentId(); },
                                           QStringLiteral("memory type entry"));
    const std::optional<QDateTime> newest = co_await std::move(storing);
    auto mark = MemoryTypeRepository::offline().updateServerSyncDate(newest);
    co_await std::move(mark);
    qCInfo(lcData) << "Memory types pulled";
}

QCoro::Task<qint64> MemoryTypeService::pullOne(MemoryTypeApiDTO type, Tx *tx)
{
    MemoryTypeOfflineRepository offline = MemoryTypeRepository::offline();
    const bool known = co_await offline.existsFromServer(type.documentId(), tx);
    qint64 id = 0;
    if (known)
        id = co_await offline.updateFromServer(std::move(type), tx);
    else
        id = co_await offline.createFromServer(std::move(type), tx);
    co_return id;
}
