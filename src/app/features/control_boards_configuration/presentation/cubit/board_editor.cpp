// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/board_editor.h"

#include "kit/overlay_requests.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "features/control_boards_configuration/exceptions/board_configuration_failures.h"

namespace {

/// Asks whether to leave with unsaved changes; `answered` gets the answer
/// while the editor still exists.
QCoro::Task<void> confirmLeaving(QPointer<BoardEditor> editor, std::function<void(bool)> answered)
{
    auto ask = ConfirmDialog::show(QStringLiteral("miscellaneous.dialogs.confirm.subtitle.unsaved_changes"),
                                   QStringLiteral("miscellaneous.dialogs.confirm.title"),
                                   {.cancelText = QStringLiteral("miscellaneous.buttons.back"),
                                    .confirmText = QStringLiteral("miscellaneous.buttons.confirm")});
    const std::optional<bool> answer = co_await std::move(ask);
    // The editor may be destroyed while the dialog is open, and then the answer is dropped. A
    // dialog closed without an answer counts as a no.
    if (editor)
        answered(answer == true);
}

} // namespace

BoardEditor::BoardEditor(Watched watched, bool confirmsLeaving, QObject *parent)
    : PageMachine(parent)
    , m_watched(watched)
    , m_confirmsLeaving(confirmsLeaving)
{
}

void BoardEditor::setBloc(BoardConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    // start() connects to the workflow and load() reads from it, so a later swap would leave the
    // editor following the old one.
    if (m_started || m_bloc) {
        qCWarning(lcUi) << "A configuration editor keeps the workflow it was given";
        return;
    }
    m_bloc = bloc;
    Q_EMIT setupChanged();
}

void BoardEditor::start()
{
    if (m_started)
        return;
    // Set before the workflow is tested, so a start without one is final too. load() also needs
    // it, because fillShared() keeps canWrite off until the editor has started.
    m_started = true;
    if (!m_bloc) {
        qCWarning(lcUi) << "A configuration editor was opened without its workflow";
        updateShared([](BoardEditorState &s) { s.readable = false; });
        return;
    }
    const auto signal = m_watched == Watched::writeStatus ? &BoardConfigurationOrchestratorBloc::writeStatusChanged
                                                          : &BoardConfigurationOrchestratorBloc::readStatusChanged;
    connect(m_bloc, signal, this, &BoardEditor::onWatchedStatus);
    load();
    // The empty change still recomputes the shared flags, even if load() published nothing.
    updateShared([](BoardEditorState &) {});
}

bool BoardEditor::watchedLoading() const
{
    if (!m_bloc)
        return false;
    const auto &s = m_bloc->state();
    return (m_watched == Watched::writeStatus ? s.writeStatus : s.readStatus) == ScreenStatus::Loading;
}

void BoardEditor::fillShared(BoardEditorState &state) const
{
    // m_pending covers the time before the orchestrator reports loading. The two lines below build
    // on busy, so it is computed first.
    state.busy = m_pending || watchedLoading();
    state.status = state.busy ? ScreenStatus::Loading : m_outcome;
    state.canWrite = m_started && state.readable && state.writable && !state.busy;
}

bool BoardEditor::send(BoardConfigurationOrchestratorBloc &bloc)
{
    bloc.writeParameters();
    // Asked right after the call, this tells whether the request was taken or dropped.
    return bloc.isHandling<SaveParametersRequested>();
}

bool BoardEditor::write()
{
    if (!m_bloc || m_bloc->isClosed() || !editorState().canWrite)
        return false;
    try {
        // Runs before m_pending is set, so a refusal is published as a failure and not as loading.
        apply(m_bloc->workingCopy());
    } catch (const std::exception &error) {
        refuse(error);
        return false;
    }
    // Set before sending: the orchestrator may publish its loading state
    // while the request is being added.
    m_pending = true;
    const bool sent = send(*m_bloc);
    // No status change will follow a dropped request, so the editor would otherwise stay busy.
    if (!sent)
        m_pending = false;
    updateShared([](BoardEditorState &) {});
    return sent;
}

void BoardEditor::refuse(const std::exception &error)
{
    qCWarning(lcUi) << "The working copy refused an editor's value:" << error.what();
    // fillShared() copies the outcome into the status, so it has to be set before the update;
    // update() then emits failed() for the new exception.
    m_outcome = ScreenStatus::Failure;
    const FailurePtr failure = std::make_shared<WorkingCopyFailure>(QString::fromUtf8(error.what()));
    updateShared([&](BoardEditorState &s) { s.exception = failure; });
}

void BoardEditor::onWatchedStatus(ScreenStatus::Status status)
{
    // Only the end of the editor's own request counts here; work started elsewhere just changes
    // the busy flag below.
    if (m_pending && (status == ScreenStatus::Success || status == ScreenStatus::Failure)) {
        // Cleared before succeeded(), whose update would otherwise still publish the editor as
        // busy.
        m_pending = false;
        m_outcome = status;
        if (status == ScreenStatus::Success)
            succeeded();
        else
            requestFailed();
    }
    updateShared([](BoardEditorState &) {});
}

void BoardEditor::requestLeave()
{
    if (editorState().busy || m_confirming)
        return;
    // An editor built without leave confirmation, such as advanced mode, goes back at once even
    // with changed values.
    if (!m_confirmsLeaving || !editorState().changed) {
        Q_EMIT back();
        return;
    }
    m_confirming = true;
    QPointer<BoardEditor> self(this);
    fireAndForget(confirmLeaving(self, [self](bool confirmed) {
        // Using self unchecked relies on confirmLeaving(), which calls this only while the editor
        // exists.
        self->m_confirming = false;
        // Busy is tested again because an operation may have begun while the dialog was open.
        if (confirmed && !self->editorState().busy)
            Q_EMIT self->back();
    }));
}
