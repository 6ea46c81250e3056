/*
 * Runs the page where remotes are gathered, by listening or by importing a memory, and then saved.
 * The orchestrator bloc, the RemotesAddCubit and the shared working copy all report into
 * refresh(), which rebuilds the state and the found rows from them. The button methods check that
 * state first and then only ask the bloc or the cubit for work, so results come back by the same
 * path. A successful save in the cubit is what opens the summary page.
 */
#include "features/memory_configuration/presentation/cubit/memory_remotes_add_controller.h"

#include "core/presentation/custom_toast.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

QString MemoryRemotesAddState::importProgressText() const
{
    // While importing with progress 3 and total 12 the text is "3/12"; a total that is still 0
    // gives an empty text instead of "0/0".
    if (!importing || importTotal <= 0)
        return {};
    return QString::number(importProgress) + QLatin1Char('/') + QString::number(importTotal);
}

MemoryConfigurationRemotesAddController::MemoryConfigurationRemotesAddController(QObject *parent)
    : Cubit(MemoryRemotesAddState{}, parent)
    , m_cubit(new RemotesAddCubit(this))
    , m_found(new MemoryConfigurationRemotesListModel(this))
{
    m_found->setTitleIsCode(true);
    connect(m_cubit, &StateMachineBase::stateChanged, this, &MemoryConfigurationRemotesAddController::onCubitState);
    connect(m_cubit, &StateMachineBase::failed, this, [this] { FailureToast::show(m_cubit->state().exception); });
    connect(&MemoryScreens::workingCopy(), &MemoryConfigurationUtils::changed, this,
            &MemoryConfigurationRemotesAddController::refresh);
    // Gives the page a first state before a bloc is set; the listening and import fields then keep
    // their defaults.
    refresh();
}

void MemoryConfigurationRemotesAddController::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    using Self = MemoryConfigurationRemotesAddController;
    // A false result from follow() ends the call here, with no refresh and no setupChanged.
    if (!m_link.follow(this, bloc, &Self::refresh, &Self::onStatusChanged,
                       {MemoryOperation::AddRemote, MemoryOperation::ImportMemory}))
        return;
    refresh();
    Q_EMIT setupChanged();
}

void MemoryConfigurationRemotesAddController::setShowImportButton(bool show)
{
    if (show == m_showImport)
        return;
    m_showImport = show;
    refresh();
    Q_EMIT setupChanged();
}

void MemoryConfigurationRemotesAddController::refresh()
{
    if (isClosed())
        return;
    // Starting from the current state matters without a bloc: the fields filled in the block below
    // then keep their last values.
    MemoryRemotesAddState next = state();
    next.showImportButton = m_showImport;
    next.saving = m_cubit->state().status == ScreenStatus::Loading;
    const std::optional<Memory> &memory = MemoryScreens::memory();
    // A memory without an id counts as new, just like having no memory.
    next.newMemory = !memory || !memory->id();
    if (m_link.bloc()) {
        const MemoryConfigurationOrchestratorState &s = m_link.bloc()->state();
        // One Loading status is split into two phases by addRemoteConnecting, so connecting and
        // listening are never both true, and both are false once the operation stops loading.
        const bool listen = s.addRemoteStatus == ScreenStatus::Loading;
        next.connecting = listen && s.addRemoteConnecting;
        next.listening = listen && !s.addRemoteConnecting;
        next.importing = s.importMemoryStatus == ScreenStatus::Loading;
        next.importProgress = s.importMemoryProgress;
        next.importTotal = s.importMemoryTotal;
        next.foundCount = s.foundRemotesCount();
        m_found->setRemotes(s.foundRemotes);
    }
    emitState(next);
}

void MemoryConfigurationRemotesAddController::onStatusChanged(MemoryOperation::Operation operation,
                                                              ScreenStatus::Status status)
{
    // Only a password that was read successfully needs an action here.
    if (operation != MemoryOperation::RequestPassword || status != ScreenStatus::Success || !m_link.bloc())
        return;
    // The callback may run much later, when the PIN sheet is passed, so it holds a guarded pointer
    // and does nothing if the bloc has gone by then.
    QPointer<MemoryConfigurationOrchestratorBloc> bloc(m_link.bloc());
    MemoryScreens::answerPassword(*m_link.bloc(), MemoryRoutes::remotesAdd, [bloc] {
        if (bloc)
            bloc->startMemoryImport();
    });
}

void MemoryConfigurationRemotesAddController::onCubitState()
{
    // The state is brought up to date first, so `saving` is already false when the page navigates
    // away.
    refresh();
    if (m_cubit->state().status == ScreenStatus::Success && m_link.bloc())
        Q_EMIT navigate(MemoryRoutes::remotesSummary, {{QStringLiteral("bloc"), QVariant::fromValue<QObject *>(m_link.bloc())}});
}

void MemoryConfigurationRemotesAddController::importMemory()
{
    const MemoryRemotesAddState &s = state();
    // The state is checked again here, so a call from elsewhere than an enabled button cannot
    // start a second import over a running one.
    if (!m_link.bloc() || !s.showImportButton || !s.importEnabled() || s.importing)
        return;
    m_link.bloc()->prepareMemoryImport();
}

void MemoryConfigurationRemotesAddController::toggleListening()
{
    const MemoryRemotesAddState &s = state();
    if (!m_link.bloc() || !s.addEnabled())
        return;
    // One button serves both directions; the state decides whether this press stops the running
    // listen or starts one.
    if (s.addIsStop())
        m_link.bloc()->stopAddRemotes();
    else
        m_link.bloc()->startAddRemotes();
}

void MemoryConfigurationRemotesAddController::next()
{
    if (!m_link.bloc() || !state().canProceed())
        return;
    // The call returns before the save has ended; onCubitState() carries on from its result.
    fireAndForget(m_cubit->saveRemotes(m_link.bloc()->state().foundRemotes));
}

void MemoryConfigurationRemotesAddController::leave()
{
    // Leaving is refused while the page is busy, so the found remotes are not reset under a
    // running operation.
    if (!m_link.bloc() || state().busy())
        return;
    m_link.bloc()->resetFoundRemotes();
    Q_EMIT back();
}
