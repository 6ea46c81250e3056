/*
 * Feeds a searchable, paged list with the current user's stored memories, one request per page.
 * Each list creates a shared slot for the user id, which the first page request fills and later
 * ones reuse as a filter. The entities that come back are turned into MemoriesRow values, the row
 * type whose meta-object the base list receives.
 */
#include "features/memories/presentation/bloc/memories_list.h"

#include "core/di/service_container.h"
#include "services/memory_service.h"
#include "services/user_service.h"

#include <memory>
#include <optional>

namespace {

QCoro::Task<QVariantList> fetchPage(std::shared_ptr<std::optional<qint64>> userId, PageRequest page, QString search)
{
    // The slot is written only after the lookup has succeeded; an exception leaves it empty, and
    // the next request looks the user up again.
    if (!*userId) {
        auto findMe = service<UserService>().findMe();
        const User me = co_await std::move(findMe);
        *userId = me.id();
    }
    auto find = service<MemoryService>().findAll(FindAllRequest(
        page.offset(), std::nullopt,
        FilterMap{{QStringLiteral("search"), search}, {QStringLiteral("userId"), FilterValue(**userId)}}));
    const std::vector<MemorySimple> memories = co_await std::move(find);
    QVariantList rows;
    for (const MemorySimple &m : memories) {
        rows << QVariant::fromValue(MemoriesRow{int(m.id()), m.name(), m.address().value_or(QString()).trimmed(),
                                                int(m.memoryType().size()),
                                                MemoriesList::memoryTypeKey(m.memoryType().type())});
    }
    co_return rows;
}

} // namespace

MemoriesList::MemoriesList(QObject *parent)
    : MemoriesList(KitClock::system(), parent)
{
}

MemoriesList::MemoriesList(KitClock &clock, QObject *parent)
    // The user found at the first page, shared with the page requests, which
    // may outlive the list.
    : SearchPagedList([userId = std::make_shared<std::optional<qint64>>()](PageRequest page, QString search) {
                          return fetchPage(userId, page, std::move(search));
                      },
          &MemoriesRow::staticMetaObject, clock, parent)
{
}

QString MemoriesList::memoryTypeKey(const QString &code)
{
    // The code is appended unchecked and unchanged: "abc" gives "models.memory_type.type.abc".
    return QStringLiteral("models.memory_type.type.") + code;
}
