/*
 * Turns a searchable, paged gateway list into the opening of a connection. Search text changes
 * pass through a debouncer into a refresh of the paged model, whose fetcher asks the gateway
 * service and flattens the answers into maps. Selecting a row rebuilds the gateway from its map
 * and starts a coroutine that questions it and hands back route arguments. The selected id doubles
 * as the lock against a second opening, and work that outlives the controller checks a QPointer
 * before touching it.
 */
#include "features/control_boards_discovery/presentation/controllers/gateway_discovery_controller.h"

#include "core/di/service_container.h"
#include "core/utils/async.h"
#include "features/control_boards_discovery/utils/board_routes.h"
#include "features/control_boards_discovery/utils/internet_discovery_utils.h"
#include "services/gateway_service.h"

#include <QPointer>

namespace {

// The request is taken by value, so it lives in the coroutine frame until the answer arrives.
QCoro::Task<QVariantList> fetchPage(FindAllRequest request)
{
    auto call = service<GatewayService>().findAll(std::move(request));
    const std::vector<GatewaySimple> page = co_await std::move(call);
    QVariantList rows;
    // These three keys are what select() reads to rebuild the gateway; both places must change
    // together.
    for (const GatewaySimple &g : page) {
        rows.append(QVariantMap{{QStringLiteral("gatewayId"), g.id()},
                                {QStringLiteral("modelCode"), g.controlBoardModel().externalCode()},
                                {QStringLiteral("modelName"), g.controlBoardModel().name()}});
    }
    co_return rows;
}

// All parameters are by value, because the caller has returned by the time the gateway answers.
QCoro::Task<void> open(QPointer<GatewayDiscoveryController> self, GatewaySimple gateway,
                       std::function<void(const QVariantMap &)> ready, std::function<void()> done)
{
    auto asked = InternetDiscoveryUtils::handleGatewaySelection(gateway);
    const InternetDiscoveryUtils::Selection selection = co_await std::move(asked);
    if (!self) // the list is gone
        co_return;
    // Without an eeprom there is nothing to connect to: `ready` is skipped, but `done` still frees
    // the selection.
    if (selection.eeprom) {
        const QVariantMap summary = BoardRoutes::summaryArgs(selection.boardInfo, selection.boardModel,
                                                             ConnectionType::internet, gateway.id(), *selection.eeprom);
        ready(BoardRoutes::connectionArgs(ConnectionType::internet, gateway.id(), gateway.controlBoardModel().name(),
                                          selection.eeprom->isBoardConnected(), summary));
    }
    done();
}

} // namespace

GatewayDiscoveryController::GatewayDiscoveryController(QObject *parent)
    : GatewayDiscoveryController(KitClock::screens(), parent)
{
}

GatewayDiscoveryController::GatewayDiscoveryController(KitClock &clock, QObject *parent)
    : QObject(parent)
    , m_gateways(new PagedListModel(this))
    , m_debouncer(new Debouncer(this))
{
    m_debouncer->setClock(&clock);
    m_debouncer->setInterval(Debouncer::kSearchDelayMs);
    connect(m_debouncer, &Debouncer::triggered, this, &GatewayDiscoveryController::refresh);
    // The request is made from the text of the moment the page is asked for.
    m_gateways->setFetcher([this](PageRequest page) {
        return fetchPage(FindAllRequest(page.offset(), std::nullopt,
                                        FilterMap{{QStringLiteral("search"), m_searchText.trimmed()}}));
    });
}

void GatewayDiscoveryController::setSearchText(const QString &text)
{
    // Setting the same text again neither signals nor restarts the search delay.
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    m_debouncer->trigger();
}

QString GatewayDiscoveryController::emptyTextKey() const
{
    // Trimmed just as in the fetcher, so a search of blanks counts as no search and shows the
    // initial text.
    return m_searchText.trimmed().isEmpty()
        ? QStringLiteral("features.control_boards_discovery.presentation.screens.internet.list.initial")
        : QStringLiteral("features.control_boards_discovery.presentation.screens.internet.list.no_items_found");
}

void GatewayDiscoveryController::start()
{
    m_gateways->start();
}

void GatewayDiscoveryController::submitSearch()
{
    // Drops a refresh still waiting from the last keystroke, which would otherwise load the list a
    // second time.
    m_debouncer->cancel();
    refresh();
}

void GatewayDiscoveryController::refresh()
{
    m_gateways->refresh();
}

void GatewayDiscoveryController::select(int row)
{
    if (!m_selected.isEmpty())
        return; // one gateway at a time
    const QVariantList items = m_gateways->items();
    if (row < 0 || row >= items.size())
        return;
    const QVariantMap item = items.at(row).toMap();
    const GatewaySimple gateway(item.value(QStringLiteral("gatewayId")).toString(),
                                ControlBoardModelRelation(item.value(QStringLiteral("modelCode")).toString(),
                                                          item.value(QStringLiteral("modelName")).toString()));
    // An empty id means "none selected" in m_selected, so it could not lock out a second opening.
    if (gateway.id().isEmpty())
        return;
    // Set before the coroutine starts: if that finished without suspending, `done` would clear the
    // id first and a later set would leave the list locked.
    setSelected(gateway.id());
    QPointer<GatewayDiscoveryController> self(this);
    const auto ready = [self](const QVariantMap &args) {
        if (self)
            Q_EMIT self->connectionReady(args);
    };
    const auto done = [self] {
        if (self)
            self->setSelected(QString());
    };
    fireAndForget(open(self, gateway, ready, done));
}

void GatewayDiscoveryController::setSelected(const QString &gatewayId)
{
    // Keeps the signal to real changes of the selection.
    if (gatewayId == m_selected)
        return;
    m_selected = gatewayId;
    Q_EMIT selectedGatewayIdChanged();
}
