/*
 * Drives the firmware folder pages by merging two sources into one page state: the folder listing
 * and the board workflow being followed. A change in either runs refresh(), which rebuilds the
 * whole state and the entries model. User actions go the other way, as listing requests, workflow
 * requests or navigation signals. The list page creates the workflow on demand and passes it on in
 * the route arguments, while folder pages are given one. Link settings must be set before that
 * creation.
 */
#include "features/firmware/presentation/cubit/firmware_browser_controller.h"

#include "core/routing/route_table.h"
#include "core/utils/logging.h"
#include "features/firmware/utils/firmware_entry_value.h"
#include "features/firmware/utils/firmware_rules.h"

#include <QQmlEngine>

// Publishes a first state from the idle listing; no folder is read until open().
FirmwareBrowserController::FirmwareBrowserController(QString dir, bool listPage, QObject *parent)
    : Cubit(FirmwareBrowserState{}, parent)
    , m_dir(std::move(dir))
    , m_listPage(listPage)
    , m_cubit(new FirmwareCubit(this))
    , m_entries(new FirmwareEntriesModel(this))
{
    connect(m_cubit, &StateMachineBase::stateChanged, this, &FirmwareBrowserController::refresh);
    refresh();
}

// Changes the path and breadcrumb only. The rows of the previous listing stay until open(),
// retry() or reload() asks for the new folder.
void FirmwareBrowserController::setFolder(const QString &dir)
{
    m_dir = dir;
    refresh();
}

void FirmwareBrowserController::follow(FirmwareOrchestratorBloc *orchestrator)
{
    if (orchestrator == m_followed)
        return;
    // Without this, a workflow that was replaced would go on triggering refreshes.
    disconnect(m_following);
    m_followed = orchestrator;
    if (orchestrator)
        m_following = connect(orchestrator, &StateMachineBase::stateChanged, this, &FirmwareBrowserController::refresh);
    Q_EMIT orchestratorChanged();
    refresh();
}

void FirmwareBrowserController::refresh()
{
    const FirmwareState &folder = m_cubit->state();
    // Reads the followed pointer, not orchestrator(), which may create a workflow and call
    // follow(), and so come back into this method.
    const FirmwareOrchestratorState *board = m_followed ? &m_followed->state() : nullptr;

    FirmwareBrowserState next;
    next.dir = m_dir;
    next.breadcrumb = m_listPage ? QStringList() : FirmwareRules::breadcrumb(m_dir);
    next.showStatusCard = m_listPage;
    next.reloadOnReturn = m_reload;
    // The body, in this order: a failed listing, a failed name read, either
    // one running, then the content.
    if (folder.status == ScreenStatus::Failure) {
        next.status = ScreenStatus::Failure;
        next.exception = folder.exception;
    } else if (board && board->firmwareNameReadStatus == ScreenStatus::Failure) {
        next.status = ScreenStatus::Failure;
        next.exception = board->error;
    } else if (folder.status == ScreenStatus::Loading || (board && board->firmwareNameReadStatus == ScreenStatus::Loading)) {
        // A finished listing is hidden while the name is read: listing Success with name read
        // Loading gives Loading.
        next.status = ScreenStatus::Loading;
    } else {
        next.status = folder.status;
    }
    next.statusCardAvailable = board && board->hasFirmwareName();
    next.firmwareName = board ? board->firmwareNameText() : QString();
    next.empty = folder.entries.empty();

    // The model is filled before the state goes out, so whoever reacts to the new state finds
    // matching rows.
    m_entries->setEntries(folder.entries);
    m_entries->setBoardName(board ? board->firmwareName : std::nullopt);
    if (!isClosed())
        emitState(std::move(next));
}

void FirmwareBrowserController::open()
{
    // Only the list page reads the name on opening; folder pages show what the shared workflow
    // already holds.
    if (m_listPage) {
        if (FirmwareOrchestratorBloc *board = orchestrator())
            board->requestFirmwareName();
    }
    m_cubit->findAll(m_dir);
}

void FirmwareBrowserController::retry()
{
    // Repeats one failed operation per call, in the order refresh() shows them. If both failed,
    // the first retry lists the folder again; once that succeeds the name failure shows, and a
    // second retry reads the name.
    if (m_cubit->state().status == ScreenStatus::Failure) {
        m_cubit->findAll(m_dir);
        return;
    }
    FirmwareOrchestratorBloc *board = orchestrator();
    if (board && board->state().firmwareNameReadStatus == ScreenStatus::Failure)
        board->requestFirmwareName();
}

void FirmwareBrowserController::openEntry(int row)
{
    const std::optional<FileSystemEntry> entry = m_entries->entryAt(row);
    FirmwareOrchestratorBloc *board = orchestrator();
    if (!entry || !board) {
        qCWarning(lcUi) << "Firmware browser: no entry at row" << row << "or no workflow";
        return;
    }
    const FirmwareRules::EntryRoute route = FirmwareRules::routeFor(*entry, board->state().firmwareName);
    // The flag is published before navigating and stays set until backInView() consumes it.
    if (FirmwareRules::reloadsOnReturn(route)) {
        m_reload = true;
        refresh();
    }
    const QString name = FirmwareRules::routeName(route);
    Q_EMIT navigate(name, argsFor(name, *entry));
}

void FirmwareBrowserController::openStatusCard()
{
    FirmwareOrchestratorBloc *board = orchestrator();
    if (!board || !board->state().hasFirmwareName())
        return;
    Q_EMIT navigate(Routes::FirmwareDetailRoute,
                    {{QStringLiteral("firmware"), board->state().firmwareNameText()},
                     {QStringLiteral("bloc"), QVariant::fromValue(board)}});
}

void FirmwareBrowserController::backInView()
{
    if (!m_reload)
        return;
    // Cleared before reloading, so coming into view again without a new visit does not load twice.
    m_reload = false;
    refresh();
    reload();
}

// Unlike open(), this asks for the name on folder pages too, as the visited page may have changed
// it.
void FirmwareBrowserController::reload()
{
    m_cubit->findAll(m_dir);
    if (FirmwareOrchestratorBloc *board = orchestrator())
        board->requestFirmwareName();
}

// The workflow's key depends on the target: "bloc" for the detail page, "orchestratorBloc" for the
// others. A route that is neither the sub list nor the detail page gets the whole entry.
QVariantMap FirmwareBrowserController::argsFor(const QString &route, const FileSystemEntry &entry)
{
    const QVariant board = QVariant::fromValue(orchestrator());
    if (route == Routes::FirmwareSubListRoute)
        return {{QStringLiteral("dir"), entry.path()}, {QStringLiteral("orchestratorBloc"), board}};
    if (route == Routes::FirmwareDetailRoute)
        return {{QStringLiteral("firmware"), entry.name()}, {QStringLiteral("bloc"), board}};
    return {{QStringLiteral("entry"), QVariant::fromValue(FirmwareEntryValue(entry))},
            {QStringLiteral("orchestratorBloc"), board}};
}

// ------------------------------------------------------------------------------------------------

FirmwareListController::FirmwareListController(QObject *parent)
    : FirmwareBrowserController(QString(), true, parent)
{
}

// The link is complete here, so orchestrator() may create the workflow even before open().
FirmwareListController::FirmwareListController(ConnectionType connectionType, QString deviceId,
                                               FirmwareOrchestratorOptions options, QObject *parent)
    : FirmwareBrowserController(QString(), true, parent)
    , m_connectionType(connectionType)
    , m_deviceId(std::move(deviceId))
    , m_options(std::move(options))
    , m_ready(true)
{
}

FirmwareListController::~FirmwareListController()
{
    // A transfer still running goes on to its end; the machine goes after it.
    if (m_orchestrator)
        m_orchestrator->disposeWhenIdle();
}

void FirmwareListController::open()
{
    // Must come before the base call, which asks orchestrator() for the workflow and would
    // otherwise get null on a first opening.
    m_ready = true;
    FirmwareBrowserController::open();
}

FirmwareOrchestratorBloc *FirmwareListController::orchestrator()
{
    if (!m_orchestrator && m_ready) {
        // Made without a parent, so that deleting this controller does not delete it during a
        // transfer; the destructor hands it to disposeWhenIdle() instead.
        m_orchestrator = new FirmwareOrchestratorBloc(m_connectionType, m_deviceId, m_options);
        // Owned here, never by a QML page that shows it.
        QQmlEngine::setObjectOwnership(m_orchestrator, QQmlEngine::CppOwnership);
        // The member is already set at this point, so a slot that reacts to orchestratorChanged by
        // calling orchestrator() gets this workflow, not a second one.
        follow(m_orchestrator);
    }
    return m_orchestrator;
}

void FirmwareListController::setConnectionType(const QVariant &connectionType)
{
    std::optional<ConnectionType> type;
    // Accepts the enum itself, its name or a number. Text is tested before the number because a
    // QString variant also reports that it converts to int, and a name would then turn into 0.
    if (connectionType.metaType() == QMetaType::fromType<ConnectionType>())
        type = connectionType.value<ConnectionType>();
    else if (connectionType.metaType().id() == QMetaType::QString)
        type = Enums::fromName<ConnectionType>(connectionType.toString());
    else if (connectionType.canConvert<int>())
        type = static_cast<ConnectionType>(connectionType.toInt());
    // The workflow received its connection type when it was created, so a later change would not
    // reach it.
    if (!type || m_orchestrator) {
        qCWarning(lcUi) << "Firmware list: link not taken:" << connectionType;
        return;
    }
    m_connectionType = *type;
    Q_EMIT setupChanged();
}

void FirmwareListController::setDeviceId(const QString &deviceId)
{
    if (m_orchestrator) {
        qCWarning(lcUi) << "Firmware list: the device is fixed once the workflow has started";
        return;
    }
    m_deviceId = deviceId;
    Q_EMIT setupChanged();
}

// ------------------------------------------------------------------------------------------------

FirmwareSubListController::FirmwareSubListController(QObject *parent)
    : FirmwareBrowserController(QString(), false, parent)
{
}

FirmwareSubListController::FirmwareSubListController(QString dir, FirmwareOrchestratorBloc *orchestrator, QObject *parent)
    : FirmwareBrowserController(std::move(dir), false, parent)
    , m_orchestrator(orchestrator)
{
    follow(orchestrator);
}

void FirmwareSubListController::setOrchestrator(FirmwareOrchestratorBloc *orchestrator)
{
    // Stored before follow(), which emits orchestratorChanged and refreshes at once.
    m_orchestrator = orchestrator;
    follow(orchestrator);
}

void FirmwareSubListController::setDir(const QString &dir)
{
    // Does not list the folder; open() has to follow.
    setFolder(dir);
    Q_EMIT setupChanged();
}
