/*
 * Shows the user's stored memories page by page, searches them and opens the picked one. Text
 * changes pass through a debouncer before the paged list is refreshed, while a finished entry or a
 * found remote refreshes at once. The list's fetcher reads the current text for each page, so
 * m_searchText must be set before a refresh. pick() loads through m_cubit, whose status is
 * mirrored into this state, and load() then navigates by connection type. The orchestrator set by
 * setBloc() is needed for the remote search and for that navigation.
 */
#include "features/memory_configuration/presentation/cubit/memory_list_controller.h"

#include "core/di/service_container.h"
#include "core/presentation/custom_toast.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "services/memory_service.h"
#include "services/user_service.h"

namespace {

// The arguments are taken by value because the coroutine suspends and its frame must own them. The
// user id sits behind a shared pointer, so the page that looks it up stores it for later pages. If
// the lookup throws, the id stays empty and the next fetch asks again.
QCoro::Task<QVariantList> fetchPage(PageRequest page, QString search, std::shared_ptr<std::optional<qint64>> userId)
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
        // A missing address and an empty one look the same to the row: both give an empty text and
        // false.
        row.hasAddress = memory.address().has_value() && !memory.address()->isEmpty();
        row.sizeText = QString::number(memory.memoryType().size());
        row.typeText = memory.memoryType().type();
        rows.append(QVariant::fromValue(row));
    }
    co_return rows;
}

} // namespace

MemoryConfigurationListController::MemoryConfigurationListController(QObject *parent)
    : MemoryConfigurationListController(KitClock::system(), parent)
{
}

// The clock is passed on by address to the debouncer, so it must outlive this controller.
MemoryConfigurationListController::MemoryConfigurationListController(KitClock &clock, QObject *parent)
    : Cubit(MemoryListScreenState{}, parent)
    , m_cubit(new MemoryListCubit(this))
    , m_memories(new PagedListModel(this))
    , m_debouncer(new Debouncer(this))
{
    m_memories->setItemType(&MemoryConfigurationListRow::staticMetaObject);
    m_debouncer->setClock(&clock);
    m_debouncer->setInterval(Debouncer::kSearchDelayMs);
    connect(m_debouncer, &Debouncer::triggered, this, &MemoryConfigurationListController::refresh);
    // Each page is asked with the text of the moment it is asked for.
    m_memories->setFetcher([this, userId = m_userId](PageRequest page) {
        // Only the query is trimmed; m_searchText keeps what was typed, so " ab " asks for "ab"
        // without changing the text in the entry.
        return fetchPage(page, m_searchText.trimmed(), userId);
    });
    connect(m_cubit, &StateMachineBase::stateChanged, this, &MemoryConfigurationListController::refreshState);
    connect(m_cubit, &StateMachineBase::failed, this, [this] { FailureToast::show(m_cubit->state().exception); });
}

void MemoryConfigurationListController::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    using Self = MemoryConfigurationListController;
    if (!m_link.follow(this, bloc, &Self::refreshState, &Self::onStatusChanged, {MemoryOperation::FindRemote}))
        return;
    refreshState();
    Q_EMIT setupChanged();
}

void MemoryConfigurationListController::refreshState()
{
    if (isClosed())
        return;
    MemoryListScreenState next = state();
    // pick() uses this mirrored status as its lock against a second load.
    next.status = m_cubit->state().status;
    next.exception = m_cubit->state().exception;
    // Without an orchestrator the three flags keep their previous values, because next starts as a
    // copy of the current state.
    if (m_link.bloc()) {
        const MemoryConfigurationOrchestratorState &s = m_link.bloc()->state();
        // At most one of the two flags is set. Loading with findRemoteConnecting gives connecting,
        // Loading without it gives searching, and any other status gives neither, even if
        // findRemoteConnecting is still true.
        const bool finding = s.findRemoteStatus == ScreenStatus::Loading;
        next.connecting = finding && s.findRemoteConnecting;
        next.searching = finding && !s.findRemoteConnecting;
        next.showRemoteSearch = s.connectionType != ConnectionType::internet;
    }
    emitState(next);
}

void MemoryConfigurationListController::onStatusChanged(MemoryOperation::Operation operation,
                                                        ScreenStatus::Status status)
{
    if (operation != MemoryOperation::FindRemote || status != ScreenStatus::Success || !m_link.bloc()
        || !m_link.bloc()->state().foundRemote)
        return;
    // The pressed remote's code becomes the search, applied at once.
    const QString code = m_link.bloc()->state().foundRemote->code();
    // The text is assigned directly instead of through setSearchText(), which would also start the
    // delay. The search below runs even for an unchanged code, so pressing the same remote again
    // refreshes the list.
    if (code != m_searchText) {
        m_searchText = code;
        Q_EMIT searchTextChanged();
    }
    submitSearch();
}

void MemoryConfigurationListController::setSearchText(const QString &text)
{
    // An unchanged text neither signals nor restarts the delay.
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    m_debouncer->trigger();
}

void MemoryConfigurationListController::start()
{
    m_memories->start();
}

void MemoryConfigurationListController::submitSearch()
{
    // A refresh still waiting from earlier typing is dropped; otherwise the list would load a
    // second time shortly after this one.
    m_debouncer->cancel();
    refresh();
}

void MemoryConfigurationListController::refresh()
{
    m_memories->refresh();
}

void MemoryConfigurationListController::findRemote()
{
    const MemoryListScreenState &s = state();
    if (!m_link.bloc() || !s.showRemoteSearch || s.searching || s.connecting)
        return;
    m_link.bloc()->startFindRemote();
}

void MemoryConfigurationListController::pick(int row)
{
    if (state().status == ScreenStatus::Loading)
        return;
    const QVariantList items = m_memories->items();
    // Rows outside the current items are ignored: with three items only 0 to 2 are accepted.
    if (row < 0 || row >= items.size())
        return;
    const auto memory = items.at(row).value<MemoryConfigurationListRow>();
    MemoryListScreenState next = state();
    // The id is emitted before the load begins, so it is already in the state when the status
    // turns to Loading. refreshState() starts from the current state and thereby keeps it.
    next.memoryBeingLoaded = memory.id;
    emitState(next);
    fireAndForget(load(QPointer<MemoryConfigurationListController>(this), m_cubit, memory.id));
}

// Static, so that nothing after the wait goes through an implicit this. The cubit pointer is used
// only before the wait; afterwards the cubit is reached through self, once self is known to be
// alive.
QCoro::Task<void> MemoryConfigurationListController::load(QPointer<MemoryConfigurationListController> self,
                                                          MemoryListCubit *cubit, qint64 id)
{
    auto loading = cubit->loadMemory(id);
    co_await std::move(loading);
    if (!self || !self->m_link.bloc() || self->m_cubit->state().status != ScreenStatus::Success)
        co_return;
    const QVariant bloc = QVariant::fromValue<QObject *>(self->m_link.bloc());
    // Over the internet the summary page opens. With any other connection type the add page opens,
    // with the import button switched off.
    if (self->m_link.bloc()->state().connectionType == ConnectionType::internet)
        Q_EMIT self->navigate(MemoryRoutes::remotesSummary, {{QStringLiteral("bloc"), bloc}});
    else
        Q_EMIT self->navigate(MemoryRoutes::remotesAdd,
                              {{QStringLiteral("bloc"), bloc}, {QStringLiteral("showImportButton"), false}});
}

void MemoryConfigurationListController::leave()
{
    if (state().canLeave())
        Q_EMIT back();
}
