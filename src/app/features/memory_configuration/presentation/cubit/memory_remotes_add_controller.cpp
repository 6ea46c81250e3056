#include "features/memory_configuration/presentation/cubit/memory_remotes_add_controller.h"

#include "core/presentation/custom_toast.h"
#include "core/utils/async.h"
#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

QString MemoryRemotesAddState::importProgressText() const
{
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
    refresh();
}

void MemoryConfigurationRemotesAddController::setBloc(MemoryConfigurationOrchestratorBloc *bloc)
{
    if (m_bloc == bloc)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_bloc = bloc;
    if (bloc) {
        m_connections << connect(bloc, &StateMachineBase::stateChanged, this,
                                 &MemoryConfigurationRemotesAddController::refresh)
                      << connect(bloc, &MemoryConfigurationOrchestratorBloc::statusChanged, this,
                                 &MemoryConfigurationRemotesAddController::onStatusChanged)
                      << connect(bloc, &StateMachineBase::failed, this, [this] {
                             if (m_bloc)
                                 MemoryScreens::showFailureOf(m_bloc->state(),
                                                              {MemoryOperation::AddRemote, MemoryOperation::ImportMemory});
                         });
    }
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
    MemoryRemotesAddState next = state();
    next.showImportButton = m_showImport;
    next.saving = m_cubit->state().status == ScreenStatus::Loading;
    const std::optional<Memory> &memory = MemoryScreens::memory();
    next.newMemory = !memory || !memory->id();
    if (m_bloc) {
        const MemoryConfigurationOrchestratorState &s = m_bloc->state();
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
    if (operation != MemoryOperation::RequestPassword || status != ScreenStatus::Success || !m_bloc)
        return;
    QPointer<MemoryConfigurationOrchestratorBloc> bloc(m_bloc);
    MemoryScreens::answerPassword(*m_bloc, MemoryRoutes::remotesAdd, [bloc] {
        if (bloc)
            bloc->startMemoryImport();
    });
}

void MemoryConfigurationRemotesAddController::onCubitState()
{
    refresh();
    if (m_cubit->state().status == ScreenStatus::Success && m_bloc)
        Q_EMIT navigate(MemoryRoutes::remotesSummary, {{QStringLiteral("bloc"), QVariant::fromValue<QObject *>(m_bloc.data())}});
}

void MemoryConfigurationRemotesAddController::importMemory()
{
    const MemoryRemotesAddState &s = state();
    if (!m_bloc || !s.showImportButton || !s.importEnabled() || s.importing)
        return;
    m_bloc->prepareMemoryImport();
}

void MemoryConfigurationRemotesAddController::toggleListening()
{
    const MemoryRemotesAddState &s = state();
    if (!m_bloc || !s.addEnabled())
        return;
    if (s.addIsStop())
        m_bloc->stopAddRemotes();
    else
        m_bloc->startAddRemotes();
}

void MemoryConfigurationRemotesAddController::next()
{
    if (!m_bloc || !state().canProceed())
        return;
    fireAndForget(m_cubit->saveRemotes(m_bloc->state().foundRemotes));
}

void MemoryConfigurationRemotesAddController::leave()
{
    if (!m_bloc || state().busy())
        return;
    m_bloc->resetFoundRemotes();
    Q_EMIT back();
}
