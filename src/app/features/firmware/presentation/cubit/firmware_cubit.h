// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"
#include "features/firmware/presentation/cubit/firmware_entries_model.h"
#include "models/entities/file_system_entry.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

using Enums::ConnectionType;

/// What a firmware browser page shows. `status` picks the body: failure ->
/// the retry panel with `errorText` (a failed listing first, else a failed
/// name read), loading -> a spinner (the listing or the name read runs),
/// otherwise the content: the status card (list page only) and the rows of
/// `entries`, or "miscellaneous.lists.no_items_found" when `empty`.
struct FirmwareState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// The folder listed ("" for the top).
    Q_PROPERTY(QString dir MEMBER dir)
    /// The sub-list's breadcrumb: "Firmware", then the folder's segments
    /// (empty on the list page).
    Q_PROPERTY(QStringList breadcrumb MEMBER breadcrumb)
    /// The list page shows the board's firmware status card.
    Q_PROPERTY(bool showStatusCard MEMBER showStatusCard)
    /// The board reported a firmware name: the card shows it and opens the detail.
    Q_PROPERTY(bool statusCardAvailable MEMBER statusCardAvailable)
    Q_PROPERTY(QString firmwareName MEMBER firmwareName)
    /// The folder holds no entry.
    Q_PROPERTY(bool empty MEMBER empty)
    /// A download or upload was opened from here: coming back lists again.
    Q_PROPERTY(bool reloadOnReturn MEMBER reloadOnReturn)

public:
    QString dir;
    QStringList breadcrumb;
    bool showStatusCard = false;
    bool statusCardAvailable = false;
    QString firmwareName;
    bool empty = true;
    bool reloadOnReturn = false;

    /// The folder's listing: its own status and failure, and its entries,
    /// downloaded files first, then what only the backend offers (while a
    /// new listing runs the earlier entries stay).
    ScreenStatus::Status folderStatus = ScreenStatus::Initial;
    FailurePtr folderFailure;
    std::vector<FileSystemEntry> entries;

    /// Entries compare with their ids too: a file that became downloaded
    /// (same path, now with a local id) is a change.
    friend bool operator==(const FirmwareState &a, const FirmwareState &b);
};

/// The machine of a firmware browser page, the top folder with the board's
/// status card (FirmwareListScreen) or a deeper one (FirmwareSubListScreen):
/// lists its folder through FirmwareService (the newest listing wins: an
/// older one still running publishes nothing more), combines the listing
/// with the board's firmware name, and decides where a tap leads.
///
/// Navigation is asked for through `navigate(route, args)` (always a push;
/// the args are the route's arguments, ready for the router). A tap on a file
/// that is not downloaded (or whose downloaded HEX file is no longer in the
/// firmware folder) leads to the download, on a downloaded file the
/// board does not run to the upload (both set the reload flag), on one it
/// runs to the detail; a folder opens its sub-list. Shown again (activated():
/// the pages it opened have gone, however many replaced each other meanwhile)
/// it lists again and re-reads the board's name when the flag is set, and
/// clears it.
///
/// The top folder's machine is given the link and the device: it makes the
/// workflow's FirmwareOrchestratorBloc for its board and disposes of it when
/// it goes away (a transfer still running then ends by itself). A deeper
/// folder's machine is given `dir` and the workflow's orchestrator
/// (`orchestratorBloc`), which it neither owns nor closes.
class FirmwareCubit : public Cubit<FirmwareState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FirmwareState state READ state NOTIFY stateChanged)
    Q_PROPERTY(FirmwareEntriesModel *entries READ entries CONSTANT)
    /// The workflow's state machine, for the routes this page opens.
    Q_PROPERTY(FirmwareOrchestratorBloc *orchestrator READ orchestrator NOTIFY orchestratorChanged)
    /// The top folder: ConnectionType, or its name ("bluetooth" / "internet"); set before open().
    Q_PROPERTY(QVariant connectionType READ connectionTypeArgument WRITE setConnectionType NOTIFY setupChanged)
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setupChanged)
    /// A deeper folder: its path and the workflow's orchestrator.
    Q_PROPERTY(QString dir READ dir WRITE setDir NOTIFY setupChanged)
    Q_PROPERTY(FirmwareOrchestratorBloc *orchestratorBloc READ orchestrator WRITE setOrchestrator NOTIFY orchestratorChanged)

public:
    /// A page's machine: the top folder until it is given an orchestrator.
    explicit FirmwareCubit(QObject *parent = nullptr);
    /// The top folder for the board `deviceId` reached over `connectionType`.
    FirmwareCubit(ConnectionType connectionType, QString deviceId, FirmwareOrchestratorOptions options = {},
                  QObject *parent = nullptr);
    /// The folder `dir` of the workflow of `orchestrator`.
    FirmwareCubit(QString dir, FirmwareOrchestratorBloc *orchestrator, QObject *parent = nullptr);
    ~FirmwareCubit() override;

    [[nodiscard]] FirmwareEntriesModel *entries() const { return m_entries; }
    /// The top folder's is made at the first use once the page has opened (or
    /// at once when made with its link and device in C++); null before.
    FirmwareOrchestratorBloc *orchestrator();
    void setOrchestrator(FirmwareOrchestratorBloc *orchestrator);

    [[nodiscard]] QVariant connectionTypeArgument() const { return QVariant::fromValue(m_connectionType); }
    void setConnectionType(const QVariant &connectionType);
    [[nodiscard]] QString deviceId() const { return m_deviceId; }
    void setDeviceId(const QString &deviceId);
    [[nodiscard]] QString dir() const { return state().dir; }
    void setDir(const QString &dir);

    /// Lists the folder (the top folder also reads the board's name).
    Q_INVOKABLE void open();
    /// The retry panel's action: lists again after a failed listing, else
    /// reads the name again after a failed name read.
    Q_INVOKABLE void retry();
    /// A tap on row `row`.
    Q_INVOKABLE void openEntry(int row);
    /// A tap on the status card (only when it is available).
    Q_INVOKABLE void openStatusCard();
    /// The page is shown (again): lists again when the flag says so.
    void activated() override;

Q_SIGNALS:
    void orchestratorChanged();

private:
    void setFolder(const QString &dir);
    /// Follows `orchestrator`'s states from now on.
    void follow(FirmwareOrchestratorBloc *orchestrator);
    void refresh();
    /// The arguments of `route` for `entry`.
    QVariantMap argsFor(const QString &route, const FileSystemEntry &entry);
    void reload();
    /// Publishes `folder` (the listing's part) with what the page shows of
    /// it and of the board.
    void publish(FirmwareState folder);
    /// Lists the folder; the newest listing wins.
    void findAll();
    static QCoro::Task<void> runListing(QPointer<FirmwareCubit> self, QString folder, quint64 generation);
    void finishListing(quint64 generation, std::vector<FileSystemEntry> entries, FailurePtr failure);

    QString m_dir;
    bool m_listPage = true;
    bool m_reload = false;
    quint64 m_listing = 0;
    FirmwareEntriesModel *m_entries;
    QPointer<FirmwareOrchestratorBloc> m_followed;
    QMetaObject::Connection m_following;

    // The top folder's link, device and the workflow it owns.
    ConnectionType m_connectionType = ConnectionType::bluetooth;
    QString m_deviceId;
    FirmwareOrchestratorOptions m_options;
    /// The link and device are known (set in C++, or the page has opened).
    bool m_ready = false;
    FirmwareOrchestratorBloc *m_owned = nullptr;
    /// A deeper folder's orchestrator, the workflow's.
    QPointer<FirmwareOrchestratorBloc> m_given;
};
