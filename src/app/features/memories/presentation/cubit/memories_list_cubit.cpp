// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memories/presentation/cubit/memories_list_cubit.h"

#include "core/di/service_container.h"
#include "features/memory_configuration/utils/memory_type_text.h"
#include "kit/text_translator.h"
#include "services/memory_service.h"
#include "services/user_service.h"
#include "navigation/route_table.h"

#include <memory>
#include <optional>

namespace {

// The parameters are taken by value so that the coroutine frame owns them: the slot and the search
// text stay valid across each suspension, whatever happens to the caller.
QCoro::Task<QVariantList> fetchSavedMemories(std::shared_ptr<std::optional<qint64>> userId, PageRequest page, QString search)
{
    // The outer pointer is the shared slot and the inner optional tells whether the id is known,
    // hence the double dereference in the filter below.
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
        // The row is filled by position, so the order here must follow the field order in
        // MemoriesRow. The id is narrowed to int, and an address of blanks is trimmed to empty,
        // which counts as none.
        rows << QVariant::fromValue(MemoriesRow{int(m.id()), m.name(), m.address().value_or(QString()).trimmed(),
                                                int(m.memoryType().size()),
                                                MemoryTypeText::key(m.memoryType().type())});
    }
    co_return rows;
}

} // namespace

QString MemoriesRow::typeText() const
{
    // Worked out at each read from the stored size and key, so the row itself holds no translated
    // text.
    return MemoryTypeText::ofKey(memoryTypeSize, memoryTypeKey);
}

QString MemoriesRow::typeLine() const
{
    // The label is a translated sentence with a "type" placeholder, which leaves the word order to
    // each language.
    return TextTranslator::current().tr(QStringLiteral("features.memories.presentation.screens.list.memory_type"),
                                        {{QStringLiteral("type"), typeText()}});
}

MemoriesListCubit::MemoriesListCubit(QObject *parent)
    : MemoriesListCubit(KitClock::system(), parent)
{
}

// The list is a child of this object and is deleted with it, while a running request keeps the
// user slot alive through its own shared pointer.
MemoriesListCubit::MemoriesListCubit(KitClock &clock, QObject *parent)
    // The user found at the first page, shared with the page requests, which
    // may outlive the list.
    : PageMachine(parent)
    , m_list(new SearchPagedList(
          [userId = std::make_shared<std::optional<qint64>>()](PageRequest page, QString search) {
              return fetchSavedMemories(userId, page, std::move(search));
          },
          &MemoriesRow::staticMetaObject, clock, this))
{
    m_list->setDetailRoute(Routes::MemoriesDetailRoute);
}

QString MemoriesListCubit::memoryTypeKey(const QString &code)
{
    // Uses the same helper as the rows above, so the detail view, which calls this method, gets
    // the same key for a code as the list.
    return MemoryTypeText::key(code);
}
