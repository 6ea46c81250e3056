// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/kit_clock.h"
#include "kit/page_machine.h"
#include "kit/search_paged_list.h"
#include "kit/screen_state.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <variant>

/// Load the saved entry `id` into the working copy and write it to the
/// board (after the user confirmed).
struct LoadConfigurationChosen {
    qint64 id = 0;
    QPointer<BoardConfigurationOrchestratorBloc> orchestrator;
    /// The connected board's model code: only its entries may be loaded.
    QString boardId;
};

/// A tap on the saved entry `id`: it is read and checked against the board
/// before the user is asked anything; `names` fill the question.
struct LoadConfigurationTapped {
    qint64 id = 0;
    QPointer<BoardConfigurationOrchestratorBloc> orchestrator;
    QString boardId;
    QVariantMap names;
};

/// Where the load screen stands. Loading while a tapped entry is read and
/// checked, and while a confirmed one is read and written (`loadingId` names
/// it: its card shows a spinner; taps and the user's back wait), Success once
/// the board has taken it (the machine sends the page back to the summary:
/// popUntil), Failure when the entry could not be read or does not fit the
/// board, found at the tap or again before the write (the page toasts it;
/// working copy and board untouched). A failed write goes back to
/// idle: the summary reports it.
struct LoadConfigurationState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// Local id of the entry being loaded; -1 when none.
    Q_PROPERTY(qint64 loadingId MEMBER loadingId)

public:
    qint64 loadingId = -1;
    /// The entry is in the working copy and its write was asked for.
    bool writing = false;

    bool operator==(const LoadConfigurationState &) const = default;
};

/// The load screen's logic: the signed-in user's saved entries of the
/// board's model, page by page (keys 1, 2, 3 ... asked with offset key - 1,
/// no limit, filters "search" (trimmed) and "boardId"), the search refresh
/// 500 ms after the last change or at once when the entry is finished, and
/// the loading of one entry: checked against the board at the tap
/// (SavedConfiguration::checkFits: an entry that cannot fit is refused there,
/// without a question), confirmed by the user, checked again, put into the
/// working copy and written by the workflow's orchestrator.
///
/// The rows of `list` are ControlBoardsEntriesRow values.
class LoadConfigurationBloc
    : public Bloc<std::variant<LoadConfigurationChosen, LoadConfigurationTapped>, LoadConfigurationState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LoadConfigurationState state READ state NOTIFY stateChanged)
    /// The saved configurations, searched by name.
    Q_PROPERTY(SearchPagedList *list READ list CONSTANT)
    // The route's arguments, set once by the page.
    Q_PROPERTY(BoardConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)
    Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY setupChanged)

public:
    using State = LoadConfigurationState;

    explicit LoadConfigurationBloc(QObject *parent = nullptr);
    /// `clock` drives the search delay (tests: a ManualClock that outlives this).
    explicit LoadConfigurationBloc(KitClock &clock, QObject *parent = nullptr);

    [[nodiscard]] SearchPagedList *list() const { return m_list; }
    [[nodiscard]] BoardConfigurationOrchestratorBloc *bloc() const { return m_orchestrator; }
    void setBloc(BoardConfigurationOrchestratorBloc *bloc);
    [[nodiscard]] const QString &boardId() const { return m_boardId; }
    void setBoardId(const QString &boardId);

    /// A tap on the entry in `row`: nothing while an entry is being checked
    /// or loaded; otherwise the entry is read and checked against the board:
    /// one that cannot fit is refused at once (Failure), and for one that
    /// fits the confirmation dialog names the entry (name, address) and the
    /// board (id, and its model by the name its summary gives it); the entry
    /// is loaded only when the user confirms and this screen is still there.
    Q_INVOKABLE void choose(int row);
    /// Loads entry `id` without asking (the confirmed tap).
    void load(qint64 id);

private:
    void follow(ScreenStatus::Status writeStatus);
    static QCoro::Task<void> onChosen(const LoadConfigurationChosen &event, Emitter<State> &emit);
    static QCoro::Task<void> onTapped(QPointer<LoadConfigurationBloc> self, const LoadConfigurationTapped &event,
                                      Emitter<State> &emit);

    SearchPagedList *m_list;
    QPointer<BoardConfigurationOrchestratorBloc> m_orchestrator;
    QString m_boardId;
};
