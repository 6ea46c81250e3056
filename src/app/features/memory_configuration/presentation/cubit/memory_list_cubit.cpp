// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_list_cubit.h"

#include "core/di/service_container.h"
#include "core/utils/async.h"
#include "core/utils/error_utils.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"
#include "features/memory_configuration/utils/memory_type_text.h"
#include "services/memory_service.h"
#include "services/user_service.h"

#include <QPointer>

namespace {

// The coroutine owns its arguments, because the caller may have returned before the answers
// arrive. The id is written only after findMe() succeeds, so a failed lookup is tried again with
// the next page.
QCoro::Task<QVariantList> fetchStoredMemories(PageRequest page, QString search, std::shared_ptr<std::optional<qint64>> userId)
{
    if (!*userId) {
        auto findMe = service<UserService>().findMe();
        const User me = co_await std::move(findMe);
        *userId = me.id();
    }
    FilterMap filters{{QStringLiteral("search"), search},
                      {QStringLiteral("remoteCodeSearch"), true},
                      {QStringLiteral("userId"), **userId}};
    auto find = service<MemoryService>().findAll(FindAllRequest(page.offset(), std::nullopt, std::move(filters)));
    const std::vector<MemorySimple> memories = co_await std::move(find);
    QVariantList rows;
    for (const MemorySimple &memory : memories) {
        MemoryConfigurationListRow row;
        row.id = memory.id();
        row.name = memory.name();
        row.address = memory.address().value_or(QString());
        // Tells the card whether there is an address to show: none and an empty one both give
        // false, with an empty text in the row.
        row.hasAddress = memory.address().has_value() && !memory.address()->isEmpty();
        row.sizeText = QString::number(memory.memoryType().size());
        row.typeText = memory.memoryType().type();
        rows.append(QVariant::fromValue(row));
    }
    co_return rows;
}

/// The stored memories of the signed-in user (looked up at the first page
/// and kept while the list lives).
class StoredMemories : public SearchPagedList {
public:
    // The id holder is made once per list, inside the fetcher, so all pages and searches of one
    // list share it and a new list looks the user up again. Each fetch gets its own shared
    // pointer, which keeps the holder alive while that fetch runs, even if the list is gone.
    StoredMemories(KitClock &clock, QObject *parent)
        : SearchPagedList([userId = std::make_shared<std::optional<qint64>>()](PageRequest page, QString search) {
                              return fetchStoredMemories(page, std::move(search), userId);
                          },
                          &MemoryConfigurationListRow::staticMetaObject, clock, parent)
    {
    }
};

} // namespace

QString MemoryConfigurationListRow::memoryType() const
{
    // The size is turned back into a number here; a text that is not a number, such as the default
    // empty one, counts as 0.
    return MemoryTypeText::of(sizeText.toLongLong(), typeText);
}

QString MemoryListState::findRemoteKey() const
{
    const QString prefix = QStringLiteral("features.memory_configuration.presentation.screens.list.button.remote_code_search.");
    // Connecting wins if both flags are set. The chosen word completes the key, so searching alone
    // gives a key ending in "button.remote_code_search.searching".
    return prefix + (connecting ? QStringLiteral("connecting") : searching ? QStringLiteral("searching") : QStringLiteral("label"));
}

MemoryListCubit::MemoryListCubit(QObject *parent)
    : MemoryListCubit(KitClock::system(), parent)
{
}

MemoryListCubit::MemoryListCubit(KitClock &clock, QObject *parent)
    : Cubit(MemoryListState{}, parent)
    , m_search(new StoredMemories(clock, this))
{
    // The text lives in the search list, so its change signal is passed on for the searchText
    // property, which reads from there.
    connect(m_search, &SearchPagedList::searchTextChanged, this, &MemoryListCubit::searchTextChanged);
}

QList<MemoryOperation::Operation> MemoryListCubit::shownFailures() const
{
    // A failed memory load is not listed, because loadMemory() puts that failure into this cubit's
    // own state rather than the orchestrator's.
    return {MemoryOperation::FindRemote};
}

void MemoryListCubit::refreshState()
{
    // Without an orchestrator the state stays as it is, with the remote search block at its
    // default of shown.
    if (isClosed() || !bloc())
        return;
    MemoryListState next = state();
    const MemoryConfigurationOrchestratorState &s = bloc()->state();
    // Both flags hang on the Loading status, so a leftover findRemoteConnecting from a finished
    // search shows nothing and does not block leave().
    const bool finding = s.findRemoteStatus == ScreenStatus::Loading;
    next.connecting = finding && s.findRemoteConnecting;
    next.searching = finding && !s.findRemoteConnecting;
    next.showRemoteSearch = s.connectionType != ConnectionType::internet;
    emitState(next);
}

QCoro::Task<void> MemoryListCubit::loadMemory(qint64 id)
{
    // Guards the part after the wait, where the page may have been closed and this cubit
    // destroyed.
    QPointer<MemoryListCubit> self(this);
    safeEmit(*this, MemoryScreens::withStatus(state(), ScreenStatus::Loading));
    // Each memory loaded starts a copy of its own; the load keeps it, so a
    // late answer of a left workflow never fills a later one.
    std::shared_ptr<MemoryConfigurationUtils> held;
    if (bloc()) {
        // The new copy is started before its handle is taken. In the other order the load would
        // hold the previous copy and fill that one.
        bloc()->startWorkingCopy();
        held = bloc()->workingCopyHandle();
    }
    // The work reaches the copy through this frame, which holds it.
    MemoryConfigurationUtils *copy = held.get();
    // Stays null on success. The error handler writes it through a reference, which holds because
    // this frame waits for the work to end.
    FailurePtr failure;
    auto work = ErrorUtils::runWithErrorHandling(
        [copy, id]() -> QCoro::Task<void> {
            // Thrown inside the guarded work, so a missing workflow reaches the same handler as a
            // failed request and ends in the Failure status.
            if (!copy)
                throw UnknownFailure(QStringLiteral("No memory workflow to load the memory into"));
            auto find = service<MemoryService>().findOne(id);
            Memory memory = co_await std::move(find);
            // The copy is filled only after the whole memory has arrived, so a failed request
            // leaves nothing half written in it.
            copy->setMemory(std::move(memory));
        },
        [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(work);
    if (!self)
        co_return;
    safeEmit(*this, failure ? MemoryScreens::withStatus(state(), ScreenStatus::Failure, failure)
                            : MemoryScreens::withStatus(state(), ScreenStatus::Success));
}

void MemoryListCubit::onStatusChanged(MemoryOperation::Operation operation, ScreenStatus::Status status)
{
    if (operation != MemoryOperation::FindRemote || status != ScreenStatus::Success || !bloc()
        || !bloc()->state().foundRemote)
        return;
    // The pressed remote's code becomes the search, applied at once.
    m_search->setSearchText(bloc()->state().foundRemote->code());
    m_search->submitSearch();
}

void MemoryListCubit::findRemote()
{
    const MemoryListState &s = state();
    // The flags come from the orchestrator through refreshState(), so a search that is already
    // connecting or waiting is not started twice.
    if (!bloc() || !s.showRemoteSearch || s.searching || s.connecting)
        return;
    bloc()->startFindRemote();
}

void MemoryListCubit::pick(int row)
{
    if (state().status == ScreenStatus::Loading)
        return;
    const QVariantList items = m_search->records()->items();
    // The row is checked against the items of this moment, since a refresh can shorten the list:
    // with two items, row 2 is ignored.
    if (row < 0 || row >= items.size())
        return;
    const auto memory = items.at(row).value<MemoryConfigurationListRow>();
    MemoryListState next = state();
    next.memoryBeingLoaded = memory.id;
    // Emitted before the load starts, so that loadingId() names this memory as soon as the status
    // turns to Loading instead of the one picked before.
    emitState(next);
    fireAndForget(loadAndOpen(QPointer<MemoryListCubit>(this), memory.id));
}

// Static and given a guarded pointer, so a page closed during the load ends the coroutine quietly.
// The first use of self needs no check, because pick() calls this on a living cubit and the code
// before the first wait runs within that call.
QCoro::Task<void> MemoryListCubit::loadAndOpen(QPointer<MemoryListCubit> self, qint64 id)
{
    auto loading = self->loadMemory(id);
    co_await std::move(loading);
    // Null is tested first because the other tests go through self. A closed cubit, a lost
    // orchestrator or a failed load all end here without navigation.
    if (!self || self->isClosed() || !self->bloc() || self->state().status != ScreenStatus::Success)
        co_return;
    MemoryConfigurationOrchestratorBloc *bloc = self->bloc();
    if (bloc->state().connectionType == ConnectionType::internet)
        Q_EMIT self->navigate(Routes::MemoryConfigurationRemotesSummaryRoute, MemoryScreens::blocArgs(bloc));
    else
        Q_EMIT self->navigate(Routes::MemoryConfigurationRemotesAddRoute,
                              MemoryScreens::blocArgs(bloc, {{QStringLiteral("showImportButton"), false}}));
}

void MemoryListCubit::leave()
{
    if (state().canLeave())
        Q_EMIT back();
}
