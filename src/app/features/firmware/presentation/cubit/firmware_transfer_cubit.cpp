// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/presentation/cubit/firmware_transfer_cubit.h"

#include "core/exceptions/custom_exception.h"
#include "kit/overlay_requests.h"
#include "kit/text_translator.h"
#include "navigation/route_table.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "features/firmware/utils/firmware_entry_value.h"
#include "features/firmware/utils/firmware_rules.h"

// Takes one download, upload or update page from its start to its outcome. An upload first passes
// through its questions; then send() shows loading and trySend() hands the request to the
// orchestrator, waiting while another transfer runs. From there the orchestrator's state changes
// drive onBoardState(), which publishes progress and passes the final status to react(), where the
// page's navigation or dialog is signalled. m_phase decides which of these calls may act, and
// publish() turns the phase and flags into the state QML sees. The operation, orchestrator and
// entry must be set before start().
QString FirmwareTransferState::progressText() const
{
    return FirmwareRules::percentText(progress);
}

namespace {

/// One question of the upload: translation keys, and the named arguments of
/// the content (file, board, current).
struct UploadQuestion {
    QString title;
    QString content;
    QString confirm;
};

/// The questions asked before an upload, in order: one for a file of the
/// board's model (or when the board's firmware is not known), two for a file
/// of another model, the second one the deliberate choice.
QList<UploadQuestion> uploadQuestions(FirmwareRules::ModelFit fit)
{
    const QString install = QStringLiteral("features.firmware.presentation.screens.upload.confirm.install");
    switch (fit) {
    case FirmwareRules::ModelFit::sameModel:
        return {{QStringLiteral("features.firmware.presentation.screens.upload.confirm.same_model.title"),
                 QStringLiteral("features.firmware.presentation.screens.upload.confirm.same_model.message"), install}};
    case FirmwareRules::ModelFit::unknown:
        return {{QStringLiteral("features.firmware.presentation.screens.upload.confirm.unknown_model.title"),
                 QStringLiteral("features.firmware.presentation.screens.upload.confirm.unknown_model.message"), install}};
    case FirmwareRules::ModelFit::otherModel:
        return {{QStringLiteral("features.firmware.presentation.screens.upload.confirm.other_model.title"),
                 QStringLiteral("features.firmware.presentation.screens.upload.confirm.other_model.message"),
                 QStringLiteral("features.firmware.presentation.screens.upload.confirm.install_anyway")},
                {QStringLiteral("features.firmware.presentation.screens.upload.confirm.other_model_again.title"),
                 QStringLiteral("features.firmware.presentation.screens.upload.confirm.other_model_again.message"),
                 QStringLiteral("features.firmware.presentation.screens.upload.confirm.install_other_model")}};
    }
    // A fit outside the cases above has no questions, which askThenAnswer() takes as a refusal, so
    // nothing is sent.
    return {};
}

// Shows the questions one after another and, if the page still exists, calls `answered` once with
// the result. The arguments are taken by value because the coroutine goes on after its caller has
// returned, and the page is held weakly since it may be deleted while a dialog is open. With two
// questions, a yes followed by a no gives false.
QCoro::Task<void> askThenAnswer(QPointer<FirmwareTransferCubit> page, QList<UploadQuestion> questions, QVariantMap args,
                                std::function<void(FirmwareTransferCubit &, bool)> answered)
{
    bool upload = !questions.isEmpty();
    for (const UploadQuestion &q : questions) {
        auto ask = ConfirmDialog::show(q.content, q.title, {.confirmText = q.confirm, .contentArgs = args});
        const std::optional<bool> answer = co_await std::move(ask);
        // An empty optional also differs from true, so no answer counts as a no.
        if (answer != true) {
            upload = false;
            break;
        }
    }
    if (page)
        answered(*page, upload);
}

} // namespace

FirmwareTransferCubit::FirmwareTransferCubit(QObject *parent)
    : Cubit(FirmwareTransferState{}, parent)
{
}

FirmwareTransferCubit::FirmwareTransferCubit(Operation operation, FirmwareOrchestratorBloc *orchestrator,
                                                       std::optional<FileSystemEntry> entry, QObject *parent)
    : Cubit(FirmwareTransferState{}, parent)
    , m_operation(operation)
    , m_orchestrator(orchestrator)
    , m_entry(std::move(entry))
{
    // The default state fits a download; an update needs `indeterminate` set before the page
    // starts.
    publish(ScreenStatus::Initial);
}

// Guards the three setters: the connection and the request are bound to the values present at
// start(), so a later change is refused with a warning and alters nothing.
bool FirmwareTransferCubit::canSetUp(const char *what) const
{
    if (m_phase == Phase::idle)
        return true;
    qCWarning(lcUi) << "Firmware transfer page:" << what << "is fixed once the page has started";
    return false;
}

void FirmwareTransferCubit::setOperation(Operation operation)
{
    if (!canSetUp("the operation"))
        return;
    m_operation = operation;
    // `indeterminate` follows the operation, so the state is built again.
    publish(ScreenStatus::Initial);
    Q_EMIT setupChanged();
}

void FirmwareTransferCubit::setOrchestrator(FirmwareOrchestratorBloc *orchestrator)
{
    if (!canSetUp("the workflow"))
        return;
    m_orchestrator = orchestrator;
    Q_EMIT setupChanged();
}

QVariant FirmwareTransferCubit::entryArgument() const
{
    return m_entry ? QVariant::fromValue(FirmwareEntryValue(*m_entry)) : QVariant();
}

void FirmwareTransferCubit::setEntry(const QVariant &entry)
{
    if (!canSetUp("the file"))
        return;
    // Any other kind of value clears the file, and start() then refuses a download or upload.
    m_entry = FirmwareEntryValue::fromVariant(entry);
    Q_EMIT setupChanged();
}

void FirmwareTransferCubit::start()
{
    if (m_phase != Phase::idle)
        return;
    // An update needs no file. The phase stays idle on refusal, so the missing part can still be
    // set and start() called again.
    if (!m_orchestrator || (m_operation != Update && !m_entry)) {
        qCWarning(lcUi) << "Firmware transfer page started without its workflow or file";
        return;
    }
    // Connected once: both paths below leave the idle phase, and retry() reuses the connection.
    connect(m_orchestrator, &StateMachineBase::stateChanged, this, &FirmwareTransferCubit::onBoardState);
    if (m_operation == Upload)
        askBeforeUpload();
    else
        send();
}

void FirmwareTransferCubit::askBeforeUpload()
{
    // Set before publish(), which reads `asking` from the phase.
    m_phase = Phase::asking;
    publish(ScreenStatus::Initial);
    const std::optional<QString> &boardName = m_orchestrator->state().firmwareName;
    const QString current = boardName && !boardName->isEmpty()
        ? *boardName
        : TextTranslator::current().tr(QStringLiteral("features.firmware.presentation.screens.upload.confirm.current_unknown"));
    const QVariantMap args{{QStringLiteral("file"), m_entry->name()},
                           {QStringLiteral("board"), m_orchestrator->state().deviceId},
                           {QStringLiteral("current"), current}};
    fireAndForget(askThenAnswer(this, uploadQuestions(FirmwareRules::modelFit(*m_entry, boardName)), args,
                                [](FirmwareTransferCubit &page, bool upload) { page.answered(upload); }));
}

void FirmwareTransferCubit::answered(bool upload)
{
    // An answer may come after the page has been closed, when it must send nothing.
    if (m_phase != Phase::asking || isClosed())
        return;
    if (upload) {
        send();
        return;
    }
    // Nothing was sent: the page goes back to where the file was chosen.
    m_phase = Phase::done;
    // With the phase past asking, this state ends the hold before back() is signalled.
    publish(ScreenStatus::Initial);
    Q_EMIT back();
}

void FirmwareTransferCubit::deactivated()
{
    // Only the page's own navigation hides it while it holds: its success's
    // replace, the update's pop (nothing else comes on top of a busy page).
    if (m_leftStack || !m_leaving)
        return;
    // isHolding() turns false with this flag; the status itself is published unchanged.
    m_leftStack = true;
    publish(state().status);
}

void FirmwareTransferCubit::retry()
{
    if (m_operation == Update || state().status != ScreenStatus::Failure || m_phase != Phase::done)
        return;
    send();
}

void FirmwareTransferCubit::backToList()
{
    if (!state().canRetry || m_phase != Phase::done)
        return;
    Q_EMIT back();
}

void FirmwareTransferCubit::outcomeClosed()
{
    if (m_operation == Update && m_phase == Phase::done)
        Q_EMIT popUntil(Routes::FirmwareDetailRoute);
}

void FirmwareTransferCubit::send()
{
    m_phase = Phase::waiting;
    // After a failed attempt the orchestrator may still report that Failure. Without this reset, a
    // retry would take it for its own result.
    m_sawLoading = false;
    publish(ScreenStatus::Loading);
    trySend();
}

// Called by send() and again on each orchestrator state change while waiting, until a request is
// accepted.
void FirmwareTransferCubit::trySend()
{
    if (m_phase != Phase::waiting || !m_orchestrator)
        return;
    // Another transfer of this workflow runs: this one starts when it ends.
    if (m_orchestrator->isTransferRunning())
        return;
    bool accepted = false;
    switch (m_operation) {
    case Download:
        accepted = m_orchestrator->requestDownload(m_entry->path());
        break;
    case Upload:
        accepted = m_orchestrator->requestUpload(m_entry->path());
        break;
    case Update:
        accepted = m_orchestrator->requestUpdate();
        break;
    }
    // The phase stays waiting, so the next state change asks again.
    if (!accepted)
        return;
    // Must come before onBoardState(), which in the waiting phase would go back into trySend().
    m_phase = Phase::sent;
    // The handler may have published its loading state within the request.
    onBoardState();
}

ScreenStatus::Status FirmwareTransferCubit::ownStatus() const
{
    const FirmwareOrchestratorState &s = m_orchestrator->state();
    switch (m_operation) {
    case Download:
        return s.firmwareDownloadStatus;
    case Upload:
        return s.firmwareUploadStatus;
    case Update:
        return s.firmwareUpdateStatus;
    }
    return ScreenStatus::Initial;
}

int FirmwareTransferCubit::ownProgress() const
{
    // Until loading has been seen, the orchestrator's percentage may be an earlier run's: one that
    // ended at 100 must not show here, so the page stays at 0.
    if (!m_sawLoading || !m_orchestrator)
        return 0;
    const FirmwareOrchestratorState &s = m_orchestrator->state();
    return m_operation == Download ? s.downloadProgress : m_operation == Upload ? s.uploadProgress : 0;
}

// Moves the page on by phase: waiting tries the request again, sent follows the status, and idle,
// asking and done ignore the change. For example, Failure from an earlier run, then Loading, then
// Success is skipped, published and passed to react() in turn.
void FirmwareTransferCubit::onBoardState()
{
    if (!m_orchestrator)
        return;
    if (m_phase == Phase::waiting) {
        trySend();
        return;
    }
    if (m_phase != Phase::sent)
        return;
    const ScreenStatus::Status status = ownStatus();
    if (!m_sawLoading) {
        // Until this page's own request has started, its status is an
        // earlier run's: it is neither shown nor acted on.
        if (status != ScreenStatus::Loading)
            return;
        m_sawLoading = true;
    }
    if (status == ScreenStatus::Success || status == ScreenStatus::Failure) {
        react(status);
        return;
    }
    publish(ScreenStatus::Loading);
}

void FirmwareTransferCubit::react(ScreenStatus::Status outcome)
{
    // Ends the following of the orchestrator, so later changes cannot signal the outcome twice.
    m_phase = Phase::done;
    const bool succeeded = outcome == ScreenStatus::Success;
    // The page leaves by itself after a success, and the update page after
    // either outcome: it holds the screen until it has gone.
    m_leaving = succeeded || m_operation == Update;
    // The state that drops loading already carries `leaving`, so the hold has no gap between the
    // end of the transfer and the navigation.
    publish(outcome, succeeded ? nullptr : m_orchestrator->state().error);
    if (m_operation == Update) {
        if (succeeded)
            Q_EMIT this->outcome(QStringLiteral("miscellaneous.toasts.success.title"),
                                 QStringLiteral("features.firmware.presentation.screens.update.success_message"),
                                 QStringLiteral("miscellaneous.buttons.ok"));
        else
            Q_EMIT this->outcome(QStringLiteral("features.firmware.presentation.screens.update.failure_title"),
                                 QStringLiteral("features.firmware.presentation.screens.update.failure_message"),
                                 QStringLiteral("miscellaneous.buttons.ok"));
        return;
    }
    if (!succeeded)
        return;
    const QVariant board = QVariant::fromValue(m_orchestrator.data());
    const QVariantMap detail{{QStringLiteral("firmware"), m_entry->name()}, {QStringLiteral("bloc"), board}};
    // A downloaded file that does not match the board's firmware name goes on to the upload page.
    // A match, and every finished upload, goes to the detail.
    if (m_operation == Download && !FirmwareRules::matchesBoard(*m_entry, m_orchestrator->state().firmwareName)) {
        Q_EMIT replace(Routes::FirmwareUploadRoute,
                       {{QStringLiteral("entry"), QVariant::fromValue(FirmwareEntryValue(*m_entry))},
                        {QStringLiteral("orchestratorBloc"), board}});
        return;
    }
    Q_EMIT replace(Routes::FirmwareDetailRoute, detail);
}

// Builds each state from the previous one plus the phase and flags, so callers must set those
// first.
void FirmwareTransferCubit::publish(ScreenStatus::Status status, FailurePtr failure)
{
    if (isClosed())
        return;
    FirmwareTransferState next = state();
    next.status = status;
    if (failure)
        next.exception = std::move(failure);
    next.progress = ownProgress();
    next.indeterminate = m_operation == Update;
    next.canRetry = m_operation != Update && status == ScreenStatus::Failure;
    // An exception kept from an earlier attempt does not count while a retry runs, since canRetry
    // is then false; dynamic_cast of a null pointer gives null.
    next.damagedFile = next.canRetry && m_operation == Download
        && dynamic_cast<const DamagedFirmwareFileFailure *>(next.exception.get()) != nullptr;
    next.asking = m_phase == Phase::asking;
    next.leaving = m_leaving;
    next.leftStack = m_leftStack;
    emitState(std::move(next));
}
