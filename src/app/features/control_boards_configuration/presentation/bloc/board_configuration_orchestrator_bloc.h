// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "kit/screen_state.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"
#include "kit/workflow_orchestrator.h"
#include "models/bluetooth/control_board_info.h"
#include "models/entities/control_board_model.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <variant>

using Enums::ConnectionType;

// Events of the board configuration workflow.

/// Read the board's parameter image(s) into the working copy (the summary,
/// when it opens, from its retry panel, and when it shows again after the
/// board changed under the workflow); after such a change the status block
/// is read again first.
struct ConfigurationRequested {};
/// Write the whole working copy to the board (the editors and the load
/// screen, after changing the working copy).
struct SaveParametersRequested {};
/// Write a new board password.
struct SavePasswordRequested {
    QString password;
};
/// Read the status and diagnostics block again.
struct DiagnosticsRequested {};
/// Store the working copy as a new saved entry.
struct SaveConfigurationRequested {
    QString name;
    QString address;
    bool operator==(const SaveConfigurationRequested &) const = default;
};

using BoardConfigurationOrchestratorEvent = std::variant<ConfigurationRequested, SaveParametersRequested,
                                                         SavePasswordRequested, DiagnosticsRequested,
                                                         SaveConfigurationRequested>;

/// Where one board's configuration workflow stands. Three statuses, one per
/// kind of work: `readStatus` (configuration read and diagnostics re-read),
/// `writeStatus` (parameter and password writes) and `saveStatus` (saving an
/// entry). A status keeps its last value until the same kind of work runs
/// again; `error` keeps the last failure of any kind (look at a status first).
struct BoardConfigurationOrchestratorState : WorkflowState {
    Q_GADGET
    QML_ANONYMOUS
    /// The board model's code ("12.2"); empty when the workflow has none.
    Q_PROPERTY(QString boardId READ boardIdText)
    Q_PROPERTY(ScreenStatus::Status readStatus MEMBER readStatus)
    Q_PROPERTY(ScreenStatus::Status writeStatus MEMBER writeStatus)
    Q_PROPERTY(ScreenStatus::Status saveStatus MEMBER saveStatus)
    /// Some work runs (any status is loading).
    Q_PROPERTY(bool busy READ isBusy)
    Q_PROPERTY(bool hasBoardInfo READ hasBoardInfo)
    Q_PROPERTY(bool hasBoardModel READ hasBoardModel)
    Q_PROPERTY(QString boardModelName READ boardModelName)
    Q_PROPERTY(QString firmwareVersion READ firmwareVersion)
    /// The board changed under the workflow and has not been read since.
    Q_PROPERTY(bool boardChanged MEMBER boardChanged)

public:
    std::optional<QString> boardId;
    ScreenStatus::Status readStatus = ScreenStatus::Initial;
    ScreenStatus::Status writeStatus = ScreenStatus::Initial;
    ScreenStatus::Status saveStatus = ScreenStatus::Initial;
    /// First the block found by discovery, then the last one re-read.
    std::optional<ControlBoardInfo> boardInfo;
    /// The model found by the last configuration read (none until then);
    /// compared by identity.
    std::shared_ptr<const ControlBoardModel> boardModel;
    /// Another workflow changed the board (it started a firmware) since its
    /// status block and images were last read: what this state holds of the
    /// board may be what it was before. The next configuration read reads
    /// both again and clears it.
    bool boardChanged = false;

    [[nodiscard]] QString boardIdText() const { return boardId.value_or(QString()); }
    [[nodiscard]] bool isBusy() const
    {
        return readStatus == ScreenStatus::Loading || writeStatus == ScreenStatus::Loading
            || saveStatus == ScreenStatus::Loading;
    }
    [[nodiscard]] bool hasBoardInfo() const { return boardInfo.has_value(); }
    [[nodiscard]] bool hasBoardModel() const { return boardModel != nullptr; }
    [[nodiscard]] QString boardModelName() const { return boardModel ? boardModel->name() : QString(); }
    [[nodiscard]] QString firmwareVersion() const { return boardInfo ? boardInfo->firmwareVersion : QString(); }
    /// The board's model as the model's list of models names it at the
    /// status block's index ("Duo 230V Plus"): the one name every page gives
    /// the connected board's model. Empty when the list names none there.
    [[nodiscard]] QString subModelName() const;

    bool operator==(const BoardConfigurationOrchestratorState &) const = default;
};

/// The state machine behind every screen of one board's configuration: reads
/// the board's parameter image(s) into its working copy, writes the working
/// copy and a new board password back, re-reads the status block, and stores
/// the working copy as a saved entry. Every board operation goes over the
/// workflow's link (Bluetooth or the backend's relay).
///
/// Lifetime: the configuration summary creates it (declared in its page, or
/// built in C++ and given to the page), hands it to each editor as the route
/// argument `bloc`, and disposes of it when it goes away; editors never close
/// it. Handlers never touch the object after a wait, so it may go while work
/// runs: that work ends quietly (a started board write still switches the
/// keep-awake off).
///
/// The working copy (workingCopy()) belongs to this workflow alone and ends
/// with it: the editors change it through their `bloc`, and an operation
/// keeps the copy it started with, so a read that answers after its
/// workflow was closed lands on that workflow's copy (or nowhere), never on
/// the next board's.
///
/// Events: handlers of different events run side by side (a read does not
/// wait for a write); a repeat of the same event while it runs is dropped, so
/// a double press writes the board once.
///
/// QML: bind `state.*`; listen to readStatusChanged / writeStatusChanged /
/// saveStatusChanged, each emitted once for every change of that status (the
/// summary toasts on every change of the write status); send events through
/// the invokables, which never throw. The board password goes in through
/// writePassword() and is neither kept nor logged.
class BoardConfigurationOrchestratorBloc
    : public WorkflowOrchestrator<BoardConfigurationOrchestratorBloc, BoardConfigurationOrchestratorEvent,
                                  BoardConfigurationOrchestratorState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BoardConfigurationOrchestratorState state READ state NOTIFY stateChanged)
    // Set once, from the summary's route arguments, before the first event.
    /// The ControlBoardInfo found by discovery, or nothing (a device without a board).
    Q_PROPERTY(QVariant boardInfo READ boardInfoArgument WRITE setBoardInfo NOTIFY setupChanged)
    /// The board model found by discovery (shared_ptr<const ControlBoardModel>),
    /// or nothing; only its code is kept (`state.boardId`): the read looks the
    /// model up again.
    Q_PROPERTY(QVariant boardModel READ boardModelArgument WRITE setBoardModel NOTIFY setupChanged)
    /// ConnectionType (or its name, "bluetooth" / "internet").
    Q_PROPERTY(QVariant connectionType READ connectionTypeArgument WRITE setConnectionType NOTIFY setupChanged)
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY setupChanged)

public:
    explicit BoardConfigurationOrchestratorBloc(QObject *parent = nullptr);
    BoardConfigurationOrchestratorBloc(std::optional<ControlBoardInfo> boardInfo, std::optional<QString> boardId,
                                       ConnectionType connectionType, QString deviceId, QObject *parent = nullptr);

    /// ConfigurationRequested: does nothing without board info or model code.
    Q_INVOKABLE void requestConfiguration();
    /// SaveParametersRequested.
    Q_INVOKABLE void writeParameters();
    /// SavePasswordRequested.
    Q_INVOKABLE void writePassword(const QString &password);
    /// DiagnosticsRequested.
    Q_INVOKABLE void requestDiagnostics();
    /// SaveConfigurationRequested (name and address as typed).
    Q_INVOKABLE void saveConfiguration(const QString &name, const QString &address);

    /// The board's images as this workflow holds them: filled by the
    /// configuration read and a loaded entry, changed by the editors.
    [[nodiscard]] HexConfigurationCodec &workingCopy() { return *m_workingCopy; }
    [[nodiscard]] const HexConfigurationCodec &workingCopy() const { return *m_workingCopy; }

    [[nodiscard]] QVariant boardInfoArgument() const;
    void setBoardInfo(const QVariant &boardInfo);
    [[nodiscard]] QVariant boardModelArgument() const { return m_boardModelArgument; }
    void setBoardModel(const QVariant &boardModel);

Q_SIGNALS:
    /// Another workflow changed the board (state.boardChanged is set).
    void boardChangedElsewhere();
    /// The status changed from one published state to the next.
    void readStatusChanged(ScreenStatus::Status status);
    void writeStatusChanged(ScreenStatus::Status status);
    void saveStatusChanged(ScreenStatus::Status status);

private:
    using WorkingCopy = std::shared_ptr<HexConfigurationCodec>;

    void registerHandlers();
    /// A firmware was started on the board `deviceId` over `link`.
    void onFirmwareStarted(ConnectionType link, const QString &deviceId);

    static QCoro::Task<void> onConfigurationRequested(const ConfigurationRequested &, Emit &emit, WorkingCopy copy);
    static QCoro::Task<void> onSaveParametersRequested(const SaveParametersRequested &, Emit &emit,
                                                       KeepAwakeHook keepAwake, WorkingCopy copy);
    static QCoro::Task<void> onSavePasswordRequested(const SavePasswordRequested &event, Emit &emit);
    static QCoro::Task<void> onDiagnosticsRequested(const DiagnosticsRequested &, Emit &emit);
    static QCoro::Task<void> onSaveConfigurationRequested(const SaveConfigurationRequested &event, Emit &emit,
                                                          WorkingCopy copy);

    QVariant m_boardModelArgument;
    /// Shared with the operations that run, so a late answer finds the copy
    /// of its own workflow even after this object went.
    const WorkingCopy m_workingCopy = std::make_shared<HexConfigurationCodec>();
};
