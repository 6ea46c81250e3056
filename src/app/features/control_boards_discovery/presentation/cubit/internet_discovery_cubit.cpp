// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_discovery/presentation/cubit/internet_discovery_cubit.h"

#include "core/di/service_container.h"
#include "navigation/route_table.h"
#include "core/utils/async.h"
#include "features/control_boards_discovery/utils/board_routes.h"
#include "features/control_boards_discovery/utils/internet_discovery_utils.h"
#include "kit/text_translator.h"
#include "services/gateway_service.h"

#include <QPointer>

namespace {

// The page and the search term are taken by value, so the coroutine's own frame keeps them while
// the service call is pending. A failed call is not caught here; its exception reaches whoever
// awaits the task.
QCoro::Task<QVariantList> fetchPage(PageRequest page, QString search)
{
    // The filter entry is sent even when the search term is empty.
    FindAllRequest request(page.offset(), std::nullopt, FilterMap{{QStringLiteral("search"), search}});
    auto call = service<GatewayService>().findAll(std::move(request));
    const std::vector<GatewaySimple> gateways = co_await std::move(call);
    QVariantList rows;
    for (const GatewaySimple &g : gateways) {
        // These three values are all that select() later has to rebuild a GatewaySimple from, so a
        // field it needs must be carried in the row.
        rows.append(QVariant::fromValue(
            GatewayRow{g.id(), g.controlBoardModel().externalCode(), g.controlBoardModel().name()}));
    }
    co_return rows;
}

// Relies on handleGatewaySelection() to report failure as an empty selection: an exception leaving
// this coroutine would skip done() and keep the gateway selected, blocking further choices.
QCoro::Task<void> open(QPointer<InternetDiscoveryCubit> self, GatewaySimple gateway,
                       std::function<void(const QVariantMap &)> ready, std::function<void()> done)
{
    auto asked = InternetDiscoveryUtils::handleGatewaySelection(gateway);
    const InternetDiscoveryUtils::Selection selection = co_await std::move(asked);
    if (!self) // the list is gone
        co_return;
    // A gateway without a board still has this block, so the connection page opens with
    // isBoardConnected false; only a failed request leaves it out.
    if (selection.eeprom) {
        const QVariantMap summary = BoardRoutes::summaryArgs(selection.boardInfo, selection.boardModel,
                                                             ConnectionType::internet, gateway.id(), *selection.eeprom);
        ready(BoardRoutes::connectionArgs(ConnectionType::internet, gateway.id(), gateway.controlBoardModel().name(),
                                          selection.eeprom->isBoardConnected(), summary));
    }
    done();
}

} // namespace

QString GatewayRow::boardIdText() const
{
    // Trimming first makes a code of blanks count as none, while " 12.2 " is shown as "12.2".
    const QString code = modelCode.trimmed();
    if (code.isEmpty())
        return TextTranslator::current().tr(QStringLiteral("features.control_boards_discovery.presentation.screens.internet.list.no_board_id"));
    return TextTranslator::current().tr(QStringLiteral("features.control_boards_discovery.presentation.screens.internet.list.board_id"),
                                        {{QStringLiteral("boardId"), code}});
}

InternetDiscoveryCubit::InternetDiscoveryCubit(QObject *parent)
    : InternetDiscoveryCubit(KitClock::screens(), parent)
{
}

InternetDiscoveryCubit::InternetDiscoveryCubit(KitClock &clock, QObject *parent)
    : PageMachine(parent)
    , m_list(new SearchPagedList(&fetchPage, &GatewayRow::staticMetaObject, clock, this))
{
    // The empty-list text depends on the search, so bindings to its key must be told to read it
    // again.
    connect(m_list, &SearchPagedList::searchTextChanged, this, &InternetDiscoveryCubit::emptyTextKeyChanged);
}

QString InternetDiscoveryCubit::emptyTextKey() const
{
    return m_list->searchTerm().isEmpty()
        ? QStringLiteral("features.control_boards_discovery.presentation.screens.internet.list.initial")
        : QStringLiteral("features.control_boards_discovery.presentation.screens.internet.list.no_items_found");
}

void InternetDiscoveryCubit::select(int row)
{
    // The selected id doubles as the lock; it is released when open() calls done().
    if (!m_selected.isEmpty())
        return; // one gateway at a time
    const QVariantList items = m_list->records()->items();
    // With three records only rows 0 to 2 pass, and a record of another type is refused too.
    if (row < 0 || row >= items.size() || !items.at(row).canConvert<GatewayRow>())
        return;
    const GatewayRow item = items.at(row).value<GatewayRow>();
    const GatewaySimple gateway(item.gatewayId, ControlBoardModelRelation(item.modelCode, item.modelName));
    // An empty id stands for "none being opened", so it could not hold the lock.
    if (gateway.id().isEmpty())
        return;
    // Must precede the start of open(), which can run at once: if it finished before this line,
    // the id would be set after done() and never cleared.
    setSelected(gateway.id());
    QPointer<InternetDiscoveryCubit> self(this);
    const auto ready = [self](const QVariantMap &args) {
        if (self)
            Q_EMIT self->navigate(Routes::ControlBoardsConnectionRoute, args);
    };
    const auto done = [self] {
        if (self)
            self->setSelected(QString());
    };
    fireAndForget(open(self, gateway, ready, done));
}

void InternetDiscoveryCubit::setSelected(const QString &gatewayId)
{
    if (gatewayId == m_selected)
        return;
    m_selected = gatewayId;
    Q_EMIT selectedGatewayIdChanged();
}
