// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/presentation/cubit/firmware_cubit.h"

#include "core/di/service_container.h"
#include "kit/screen_request.h"
#include "navigation/route_table.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "features/firmware/utils/firmware_entry_value.h"
#include "features/firmware/utils/firmware_rules.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "services/firmware_service.h"

#include <QFileInfo>
#include <QQmlEngine>

#include <algorithm>

namespace {

/// An entry whose path would lead outside the firmware folder is not shown:
/// nothing could be downloaded or uploaded through it.
bool staysInFirmwareFolder(const FileSystemEntry &entry)
{
    // resolve() is called only for its check: the result is dropped, and an exception is the
    // answer that the path can't be used.
    try {
        (void)FirmwarePaths::resolve(entry.path());
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "Firmware listing: entry left out:" << e.what();
        return false;
    }
}

/// `entry` as the disk has it: a file recorded as downloaded whose HEX file
/// has gone from the firmware folder (deleted by hand) counts as not
/// downloaded, so it shows no mark and its tap downloads it again (the
/// download fetches a recorded file that has gone, keeping its record)
/// instead of opening an upload with nothing to upload.
FileSystemEntry asOnDisk(const FileSystemEntry &entry)
{
    // An entry not recorded as downloaded comes back unchanged, without a look at the disk.
    if (!FirmwareRules::isDownloaded(entry))
        return entry;
    try {
        if (QFileInfo(FirmwarePaths::resolve(entry.path())).isFile())
            return entry;
    } catch (const std::exception &) {
        // A path outside the folder has no file there either.
    }
    qCInfo(lcUi) << "Firmware listing: a downloaded file is no longer in the firmware folder";
    // Path and type stay, only the local id goes, so the row keeps its place in the listing but no
    // longer counts as a local file.
    return FileSystemEntry(std::nullopt, entry.path(), entry.type());
}

} // namespace

// Written out by hand, so a field added to the state must be added here too, or a change in it
// alone would compare as equal.
bool operator==(const FirmwareState &a, const FirmwareState &b)
{
    // Two entries with the same path, one without an id and one with id 7, must differ here, or a
    // finished download would not show as a change.
    const auto sameEntry = [](const FileSystemEntry &x, const FileSystemEntry &y) { return x == y && x.id() == y.id(); };
    return static_cast<const ScreenState &>(a) == static_cast<const ScreenState &>(b) && a.dir == b.dir
        && a.breadcrumb == b.breadcrumb && a.showStatusCard == b.showStatusCard
        && a.statusCardAvailable == b.statusCardAvailable && a.firmwareName == b.firmwareName && a.empty == b.empty
        && a.reloadOnReturn == b.reloadOnReturn && a.folderStatus == b.folderStatus
        && a.folderFailure == b.folderFailure
        && std::equal(a.entries.begin(), a.entries.end(), b.entries.begin(), b.entries.end(), sameEntry);
}

// The entries model exists before the body runs because refresh() writes the rows into it. The
// first state published is that of the top folder.
FirmwareCubit::FirmwareCubit(QObject *parent)
    : Cubit(FirmwareState{}, parent)
    , m_entries(new FirmwareEntriesModel(this))
{
    refresh();
}

FirmwareCubit::FirmwareCubit(ConnectionType connectionType, QString deviceId, FirmwareOrchestratorOptions options,
                             QObject *parent)
    : FirmwareCubit(parent)
{
    m_connectionType = connectionType;
    m_deviceId = std::move(deviceId);
    m_options = std::move(options);
    // From here the first orchestrator() call makes the workflow, even before open().
    m_ready = true;
}

FirmwareCubit::FirmwareCubit(QString dir, FirmwareOrchestratorBloc *orchestrator, QObject *parent)
    : FirmwareCubit(parent)
{
    // Set before follow(), which emits orchestratorChanged: whoever reads orchestrator() on that
    // signal must already get the given one.
    m_listPage = false;
    m_dir = std::move(dir);
    m_given = orchestrator;
    follow(orchestrator);
    // follow() returns early for a null orchestrator, so this call is what publishes the folder
    // and its breadcrumb in that case.
    refresh();
}

// The owned workflow has no QObject parent, so nothing else here would release it. A given one is
// left alone.
FirmwareCubit::~FirmwareCubit()
{
    // A transfer still running goes on to its end; the machine goes after it.
    if (m_owned)
        m_owned->disposeWhenIdle();
}

void FirmwareCubit::findAll()
{
    if (isClosed())
        return;
    // Starting from a copy of the current state keeps the earlier entries on hand while the new
    // listing runs.
    FirmwareState loading = state();
    loading.folderStatus = ScreenStatus::Loading;
    publish(std::move(loading));
    // Each listing gets the next number. If listing 1 is still running when listing 2 starts,
    // m_listing is 2 and the late result of 1 is dropped in finishListing().
    fireAndForget(runListing(QPointer<FirmwareCubit>(this), m_dir, ++m_listing));
}

// Static, with its arguments taken by value, because the machine may be destroyed while the
// listing is awaited. The coroutine then still has its own folder and number, and `self` reads as
// null.
QCoro::Task<void> FirmwareCubit::runListing(QPointer<FirmwareCubit> self, QString folder, quint64 generation)
{
    auto entries = std::make_shared<std::vector<FileSystemEntry>>();
    // failureOf() turns an exception from the service into a FailurePtr, so the error arrives as a
    // value and the entries come back through the shared vector.
    auto listed = failureOf([folder, entries]() -> QCoro::Task<void> {
        auto found = service<FirmwareService>().findAll(folder);
        *entries = co_await std::move(found);
    });
    FailurePtr failure = co_await std::move(listed);
    if (self)
        self->finishListing(generation, std::move(*entries), std::move(failure));
}

void FirmwareCubit::finishListing(quint64 generation, std::vector<FileSystemEntry> entries, FailurePtr failure)
{
    // A newer listing runs: this one publishes nothing more.
    if (generation != m_listing || isClosed())
        return;
    // The state is read now, not when the listing began, so changes made in the meantime are kept.
    FirmwareState next = state();
    if (failure) {
        // The entries are not touched on failure; the earlier ones stay in the state behind the
        // retry panel.
        next.folderStatus = ScreenStatus::Failure;
        next.folderFailure = std::move(failure);
    } else {
        next.folderStatus = ScreenStatus::Success;
        next.entries.clear();
        for (const FileSystemEntry &entry : entries) {
            // Unusable paths are dropped first, then each remaining entry is matched with the
            // disk. If none remains, the listing still counts as a success and the page shows as
            // empty.
            if (staysInFirmwareFolder(entry))
                next.entries.push_back(asOnDisk(entry));
        }
    }
    publish(std::move(next));
}

// Only changes and publishes the folder; open() is what lists it.
void FirmwareCubit::setFolder(const QString &dir)
{
    m_dir = dir;
    refresh();
}

void FirmwareCubit::follow(FirmwareOrchestratorBloc *orchestrator)
{
    // The same orchestrator again causes no signal, no refresh and no second connection.
    if (orchestrator == m_followed)
        return;
    // The old connection goes first, so a former workflow can no longer refresh this page. On the
    // first call there is none yet, which disconnect() accepts.
    disconnect(m_following);
    m_followed = orchestrator;
    if (orchestrator)
        m_following = connect(orchestrator, &StateMachineBase::stateChanged, this, &FirmwareCubit::refresh);
    Q_EMIT orchestratorChanged();
    refresh();
}

// Runs the current state through publish() again: the listing's part stays, and everything derived
// from the folder, the flag and the board is worked out anew.
void FirmwareCubit::refresh()
{
    publish(state());
}

// The one place that emits a state, so the listing and the board can't be combined in two
// different ways.
void FirmwareCubit::publish(FirmwareState folder)
{
    const FirmwareOrchestratorState *board = m_followed ? &m_followed->state() : nullptr;

    FirmwareState next = folder;
    next.dir = m_dir;
    next.breadcrumb = m_listPage ? QStringList() : FirmwareRules::breadcrumb(m_dir);
    next.showStatusCard = m_listPage;
    next.reloadOnReturn = m_reload;
    // The body, in this order: a failed listing, a failed name read, either
    // one running, then the content.
    next.exception = nullptr;
    // With the listing failed and the name read still loading, the page shows the failure; with
    // the listing done and the name read loading, it shows the spinner.
    if (folder.folderStatus == ScreenStatus::Failure) {
        next.status = ScreenStatus::Failure;
        next.exception = folder.folderFailure;
    } else if (board && board->firmwareNameReadStatus == ScreenStatus::Failure) {
        next.status = ScreenStatus::Failure;
        next.exception = board->error;
    } else if (folder.folderStatus == ScreenStatus::Loading
               || (board && board->firmwareNameReadStatus == ScreenStatus::Loading)) {
        next.status = ScreenStatus::Loading;
    } else {
        // Initial before the first listing, Success after one.
        next.status = folder.folderStatus;
    }
    next.statusCardAvailable = board && board->hasFirmwareName();
    next.firmwareName = board ? board->firmwareNameText() : QString();
    next.empty = folder.entries.empty();

    // The rows are updated before the state is emitted, so a handler of stateChanged finds a model
    // that matches it.
    m_entries->setEntries(folder.entries);
    m_entries->setBoardName(board ? board->firmwareName : std::nullopt);
    if (!isClosed())
        emitState(std::move(next));
}

void FirmwareCubit::open()
{
    // Must come before orchestrator(), which makes the top folder's workflow only when this is
    // set.
    m_ready = true;
    if (m_listPage) {
        if (FirmwareOrchestratorBloc *board = orchestrator())
            board->requestFirmwareName();
    }
    findAll();
}

void FirmwareCubit::retry()
{
    // Asks folderStatus, since the combined status doesn't tell which part failed. If both failed,
    // the first retry lists again and a later one reads the name.
    if (state().folderStatus == ScreenStatus::Failure) {
        findAll();
        return;
    }
    FirmwareOrchestratorBloc *board = orchestrator();
    if (board && board->state().firmwareNameReadStatus == ScreenStatus::Failure)
        board->requestFirmwareName();
}

void FirmwareCubit::openEntry(int row)
{
    std::optional<FileSystemEntry> entry = m_entries->entryAt(row);
    FirmwareOrchestratorBloc *board = orchestrator();
    if (!entry || !board) {
        qCWarning(lcUi) << "Firmware browser: no entry at row" << row << "or no workflow";
        return;
    }
    // The file may have gone since the folder was listed.
    entry = asOnDisk(*entry);
    // The route is chosen from the entry as just checked, so a file deleted since the listing
    // leads to the download, not the upload.
    const FirmwareRules::EntryRoute route = FirmwareRules::routeFor(*entry, board->state().firmwareName);
    if (FirmwareRules::reloadsOnReturn(route)) {
        // Set and published before navigating, so the flag is in place when the page is shown
        // again.
        m_reload = true;
        refresh();
    }
    const QString name = FirmwareRules::routeName(route);
    Q_EMIT navigate(name, argsFor(name, *entry));
}

void FirmwareCubit::openStatusCard()
{
    FirmwareOrchestratorBloc *board = orchestrator();
    if (!board || !board->state().hasFirmwareName())
        return;
    Q_EMIT navigate(Routes::FirmwareDetailRoute, {{QStringLiteral("firmware"), board->state().firmwareNameText()},
                                       {QStringLiteral("bloc"), QVariant::fromValue(board)}});
}

void FirmwareCubit::activated()
{
    if (!m_reload)
        return;
    // Cleared before listing, so another activation without a new transfer lists nothing. The
    // first showing finds it unset and leaves the listing to open().
    m_reload = false;
    refresh();
    reload();
}

// Unlike open(), this asks for the board's name from a deeper folder too, since an upload started
// there can change it.
void FirmwareCubit::reload()
{
    findAll();
    if (FirmwareOrchestratorBloc *board = orchestrator())
        board->requestFirmwareName();
}

QVariantMap FirmwareCubit::argsFor(const QString &route, const FileSystemEntry &entry)
{
    const QVariant board = QVariant::fromValue(orchestrator());
    if (route == Routes::FirmwareSubListRoute)
        return {{QStringLiteral("dir"), entry.path()}, {QStringLiteral("orchestratorBloc"), board}};
    if (route == Routes::FirmwareDetailRoute)
        return {{QStringLiteral("firmware"), entry.name()}, {QStringLiteral("bloc"), board}};
    // The remaining routes take the whole entry, wrapped so that it fits in a QVariant, instead of
    // only its path or name.
    return {{QStringLiteral("entry"), QVariant::fromValue(FirmwareEntryValue(entry))},
            {QStringLiteral("orchestratorBloc"), board}};
}

// ------------------------------------------------------------------------------------------------

FirmwareOrchestratorBloc *FirmwareCubit::orchestrator()
{
    if (!m_listPage)
        return m_given;
    // Returns null until the setup is complete, so reading the property while the link and device
    // are still being set can't start a workflow with half of them.
    if (!m_owned && m_ready) {
        m_owned = new FirmwareOrchestratorBloc(m_connectionType, m_deviceId, m_options);
        // Owned here, never by a QML page that shows it.
        QQmlEngine::setObjectOwnership(m_owned, QQmlEngine::CppOwnership);
        // follow() emits orchestratorChanged inside this getter; m_owned is already set, so a
        // nested call returns it and makes no second one.
        follow(m_owned);
    }
    return m_owned;
}

void FirmwareCubit::setOrchestrator(FirmwareOrchestratorBloc *orchestrator)
{
    if (m_owned) {
        qCWarning(lcUi) << "Firmware list: the top folder keeps the workflow it made";
        return;
    }
    // A page handed the workflow's orchestrator shows a deeper folder.
    m_listPage = false;
    m_given = orchestrator;
    follow(orchestrator);
    // Needed when follow() returned early: the page must still change from the top folder's look
    // to a deeper one's.
    refresh();
}

void FirmwareCubit::setConnectionType(const QVariant &connectionType)
{
    std::optional<ConnectionType> type;
    // The order matters: a QString also counts as convertible to int, and "internet" would become
    // 0 if numbers were tried before names.
    if (connectionType.metaType() == QMetaType::fromType<ConnectionType>())
        type = connectionType.value<ConnectionType>();
    else if (connectionType.metaType().id() == QMetaType::QString)
        type = Enums::fromName<ConnectionType>(connectionType.toString());
    else if (connectionType.canConvert<int>())
        type = static_cast<ConnectionType>(connectionType.toInt());
    // A refused value leaves the earlier link in place and emits nothing. Once the workflow exists
    // it has taken its link, so a change would no longer reach it.
    if (!type || m_owned) {
        qCWarning(lcUi) << "Firmware list: link not taken:" << connectionType;
        return;
    }
    m_connectionType = *type;
    Q_EMIT setupChanged();
}

void FirmwareCubit::setDeviceId(const QString &deviceId)
{
    if (m_owned) {
        qCWarning(lcUi) << "Firmware list: the device is fixed once the workflow has started";
        return;
    }
    m_deviceId = deviceId;
    Q_EMIT setupChanged();
}

void FirmwareCubit::setDir(const QString &dir)
{
    // dir() reads the published state, so the folder is published before setupChanged tells
    // readers to look.
    setFolder(dir);
    Q_EMIT setupChanged();
}
