// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/control_boards_configuration/presentation/bloc/board_configuration_orchestrator_bloc.h"
#include "features/control_boards_configuration/utils/editor_routes.h"

#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

/// What every configuration editor shows besides its own values. `status`
/// follows the editor's own work: loading while its write (or read) runs,
/// then success or failure of it; `exception` is set only when the working
/// copy refused the value (a failed board write is reported by the summary).
struct BoardEditorState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// The editor's board operation runs: back is refused, the action button
    /// shows its spinner, inputs are locked.
    Q_PROPERTY(bool busy MEMBER busy)
    /// The value could be read from the working copy; an editor that could
    /// not read it never writes.
    Q_PROPERTY(bool readable MEMBER readable)
    /// The value on screen differs from the one last read or written.
    Q_PROPERTY(bool changed MEMBER changed)
    /// The action button has an action: readable, a valid value to write, not busy.
    Q_PROPERTY(bool canWrite MEMBER canWrite)

public:
    bool busy = false;
    bool readable = true;
    bool changed = false;
    /// Set by each editor: what is on screen may be written (changed and valid).
    bool writable = false;
    bool canWrite = false;

    bool operator==(const BoardEditorState &) const = default;
};

/// The one base of the board configuration editors (parameters, outputs, DIP
/// switches, advanced mode, board password, diagnostics). It holds what they
/// share so each editor only says what it shows and what it writes:
/// - the workflow's orchestrator (`bloc`, set once; never owned or closed);
/// - the busy flag: the watched status of the orchestrator is loading, or the
///   editor has just sent its request;
/// - write(): nothing while busy or when there is nothing to write; else the
///   editor puts its value into the working copy (a refusal becomes a failure
///   toast and nothing is sent) and sends it; a second press while it runs
///   sends nothing;
/// - after the editor's own request, on the change of the watched status to
///   success the editor takes what it wrote as its new baseline (written());
///   on failure the baseline stays, so the value still counts as changed;
/// - requestLeave() (the back control): nothing while busy; an editor that
///   confirms leaving asks "unsaved changes" when its value changed and
///   leaves only on a confirmed answer; back() tells the page to go.
///
/// An editor reads the working copy once, when it is set up (componentComplete
/// in QML, start() in C++); nothing it reads or writes ever throws into QML.
class BoardEditor : public PageMachine, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(BoardConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)
    /// The part of the state every editor has, for the shared frame.
    Q_PROPERTY(BoardEditorState editorState READ editorState NOTIFY stateChanged)
    Q_PROPERTY(bool confirmsLeaving READ confirmsLeaving CONSTANT)

public:
    /// The orchestrator status an editor's operation reports through.
    enum class Watched { writeStatus, readStatus };

    [[nodiscard]] BoardConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    /// Once, before start(); later calls are ignored.
    void setBloc(BoardConfigurationOrchestratorBloc *bloc);
    [[nodiscard]] virtual BoardEditorState editorState() const = 0;
    [[nodiscard]] bool confirmsLeaving() const { return m_confirmsLeaving; }

    /// Reads the working copy and starts following the orchestrator; the QML
    /// page does it when it is complete. Later calls do nothing.
    void start();

    /// The action button. False when nothing was sent.
    Q_INVOKABLE bool write();
    /// The back control: leaves at once, after a confirmation, or not at all.
    Q_INVOKABLE void requestLeave();

    void classBegin() override {}
    void componentComplete() override { start(); }

protected:
    BoardEditor(Watched watched, bool confirmsLeaving, QObject *parent);

    /// Reads the value from the working copy (the orchestrator is set).
    virtual void load() = 0;
    /// Puts the value on screen into the working copy; throws when the
    /// working copy refuses it. Called only when the state says writable.
    virtual void apply(HexConfigurationCodec &workingCopy) = 0;
    /// Sends the request; true when the orchestrator took it (it may drop a
    /// request while the same kind of work runs). Default: write the parameters.
    virtual bool send(BoardConfigurationOrchestratorBloc &bloc);
    /// The editor's own request ended with success: move the baseline (what
    /// was applied is now on the board) or reset the form.
    virtual void succeeded() = 0;
    /// The editor's own request failed (the summary reports it).
    virtual void requestFailed() {}
    /// Publishes the editor's state with `change` applied to its shared part
    /// and the shared flags recomputed.
    virtual void updateShared(const std::function<void(BoardEditorState &)> &change) = 0;

    /// Recomputes busy, canWrite and status into `state` (call on each publish).
    void fillShared(BoardEditorState &state) const;
    /// Runs `read` against the workflow's working copy; nothing when it
    /// throws (an index outside the image, a byte that is not hexadecimal,
    /// no second image) or the workflow has gone.
    template <typename F>
    auto tryRead(F read) const -> std::optional<decltype(read(std::declval<const HexConfigurationCodec &>()))>
    {
        if (!m_bloc)
            return std::nullopt;
        try {
            return read(std::as_const(*m_bloc).workingCopy());
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    [[nodiscard]] bool isStarted() const { return m_started; }

    /// The C++ set-up: takes `bloc`, lets `arguments` set the route
    /// arguments, then starts.
    template <typename F>
    void setUp(BoardConfigurationOrchestratorBloc *bloc, F arguments)
    {
        setBloc(bloc);
        arguments();
        start();
    }
    /// A layout entity route argument is set once, before the start: takes
    /// `value` into `slot` and tells setupChanged, or leaves the slot as it
    /// is (already set, or the editor runs).
    template <typename T>
    void takeEntity(std::shared_ptr<const T> &slot, const QVariant &value)
    {
        if (isStarted() || slot)
            return;
        slot = EditorRoutes::entityOf<T>(value);
        Q_EMIT setupChanged();
    }
    /// The route argument `slot` was set from; invalid when none was.
    template <typename T>
    static QVariant entityArgument(const std::shared_ptr<const T> &slot)
    {
        return slot ? QVariant::fromValue(slot) : QVariant();
    }

private:
    void onWatchedStatus(ScreenStatus::Status status);
    [[nodiscard]] bool watchedLoading() const;
    void refuse(const std::exception &error);

    const Watched m_watched;
    const bool m_confirmsLeaving;
    QPointer<BoardConfigurationOrchestratorBloc> m_bloc;
    bool m_started = false;
    /// The editor's own request was sent and has not ended yet.
    bool m_pending = false;
    bool m_confirming = false;
    ScreenStatus::Status m_outcome = ScreenStatus::Initial;
};

/// The base with the editor's own state type: a Q_GADGET deriving
/// BoardEditorState. An editor publishes through update(); equal states are
/// not published again; failed() follows a new refusal.
template <typename State>
class BoardEditorOf : public BoardEditor {
public:
    [[nodiscard]] const State &state() const { return m_state; }
    [[nodiscard]] BoardEditorState editorState() const override { return m_state; }

protected:
    using BoardEditor::BoardEditor;

    void update(const std::function<void(State &)> &change)
    {
        State next = m_state;
        change(next);
        fillShared(next);
        if (next == m_state)
            return;
        const bool newFailure = next.status == ScreenStatus::Failure && next.exception && next.exception != m_state.exception;
        m_state = std::move(next);
        Q_EMIT stateChanged();
        if (newFailure)
            Q_EMIT failed();
    }
    void updateShared(const std::function<void(BoardEditorState &)> &change) override
    {
        update([&](State &s) { change(s); });
    }

private:
    State m_state;
};
