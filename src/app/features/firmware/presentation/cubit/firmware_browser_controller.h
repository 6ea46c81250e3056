#pragma once

#include "core/enums/enums.h"
#include "core/presentation/screen_state.h"
#include "core/presentation/state_machine.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"
#include "features/firmware/presentation/cubit/firmware_cubit.h"
#include "features/firmware/presentation/cubit/firmware_entries_model.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

using Enums::ConnectionType;

/// What a firmware browser page shows. `status` picks the body: failure ->
/// the retry panel with `errorText` (a failed listing first, else a failed
/// name read), loading -> a spinner (the listing or the name read runs),
/// otherwise the content: the status card (list page only) and the rows of
/// `entries`, or "miscellaneous.lists.no_items_found" when `empty`.
struct FirmwareBrowserState : ScreenState {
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

    bool operator==(const FirmwareBrowserState &) const = default;
};

/// The logic of one firmware browser page: lists its folder, combines the
/// listing with the board's firmware name, and decides where a tap leads.
///
/// Navigation is asked for through `navigate(route, args)` (always a push;
/// the args are the route's arguments, ready for the router). A tap on a file
/// that is not downloaded leads to the download, on a downloaded file the
/// board does not run to the upload (both set the reload flag), on one it
/// runs to the detail; a folder opens its sub-list. `backInView()` (the page
/// shows again after a pushed page was popped) lists again and re-reads the
/// board's name when the flag is set, and clears it.
class FirmwareBrowserController : public Cubit<FirmwareBrowserState> {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(FirmwareBrowserState state READ state NOTIFY stateChanged)
    Q_PROPERTY(FirmwareEntriesModel *entries READ entries CONSTANT)
    /// The workflow's state machine, for the routes this page opens.
    Q_PROPERTY(FirmwareOrchestratorBloc *orchestrator READ orchestrator NOTIFY orchestratorChanged)

public:
    [[nodiscard]] FirmwareEntriesModel *entries() const { return m_entries; }
    [[nodiscard]] virtual FirmwareOrchestratorBloc *orchestrator() = 0;

    /// Lists the folder (the list page also reads the board's name).
    Q_INVOKABLE virtual void open();
    /// The retry panel's action: lists again after a failed listing, else
    /// reads the name again after a failed name read.
    Q_INVOKABLE void retry();
    /// A tap on row `row`.
    Q_INVOKABLE void openEntry(int row);
    /// A tap on the status card (only when it is available).
    Q_INVOKABLE void openStatusCard();
    /// The page shows again after a page it pushed went away.
    Q_INVOKABLE void backInView();

Q_SIGNALS:
    void orchestratorChanged();
    /// Push `route` with `args`.
    void navigate(const QString &route, const QVariantMap &args);

protected:
    FirmwareBrowserController(QString dir, bool listPage, QObject *parent);

    void setFolder(const QString &dir);
    /// Follows `orchestrator`'s states from now on.
    void follow(FirmwareOrchestratorBloc *orchestrator);
    void refresh();
    /// The arguments of `route` for `entry`.
    QVariantMap argsFor(const QString &route, const FileSystemEntry &entry);

private:
    void reload();

    QString m_dir;
    bool m_listPage = false;
    bool m_reload = false;
    FirmwareCubit *m_cubit;
    FirmwareEntriesModel *m_entries;
    QPointer<FirmwareOrchestratorBloc> m_followed;
    QMetaObject::Connection m_following;
};

/// The top firmware folder with the board's status card (FirmwareListScreen).
/// Makes the workflow's FirmwareOrchestratorBloc for its board and disposes
/// of it when it goes away (a transfer still running then ends by itself).
class FirmwareListController : public FirmwareBrowserController {
    Q_OBJECT
    QML_ELEMENT
    /// ConnectionType, or its name ("bluetooth" / "internet"); set before open().
    Q_PROPERTY(QVariant connectionType READ connectionTypeArgument WRITE setConnectionType NOTIFY setupChanged)
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setupChanged)

public:
    explicit FirmwareListController(QObject *parent = nullptr);
    FirmwareListController(ConnectionType connectionType, QString deviceId, FirmwareOrchestratorOptions options = {},
                           QObject *parent = nullptr);
    ~FirmwareListController() override;

    /// Made at the first use once the page has opened (or at once when made
    /// with its link and device in C++); null before.
    FirmwareOrchestratorBloc *orchestrator() override;
    void open() override;

    [[nodiscard]] QVariant connectionTypeArgument() const { return QVariant::fromValue(m_connectionType); }
    void setConnectionType(const QVariant &connectionType);
    [[nodiscard]] QString deviceId() const { return m_deviceId; }
    void setDeviceId(const QString &deviceId);

Q_SIGNALS:
    void setupChanged();

private:
    ConnectionType m_connectionType = ConnectionType::bluetooth;
    QString m_deviceId;
    FirmwareOrchestratorOptions m_options;
    /// The link and device are known (set in C++, or the page has opened).
    bool m_ready = false;
    FirmwareOrchestratorBloc *m_orchestrator = nullptr;
};

/// A deeper firmware folder (FirmwareSubListScreen): lists `dir` with the
/// workflow's orchestrator, which it neither owns nor closes.
class FirmwareSubListController : public FirmwareBrowserController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dir READ dir WRITE setDir NOTIFY setupChanged)
    Q_PROPERTY(FirmwareOrchestratorBloc *orchestratorBloc READ orchestrator WRITE setOrchestrator NOTIFY orchestratorChanged)

public:
    explicit FirmwareSubListController(QObject *parent = nullptr);
    FirmwareSubListController(QString dir, FirmwareOrchestratorBloc *orchestrator, QObject *parent = nullptr);

    FirmwareOrchestratorBloc *orchestrator() override { return m_orchestrator; }
    void setOrchestrator(FirmwareOrchestratorBloc *orchestrator);
    [[nodiscard]] QString dir() const { return state().dir; }
    void setDir(const QString &dir);

Q_SIGNALS:
    void setupChanged();

private:
    QPointer<FirmwareOrchestratorBloc> m_orchestrator;
};
