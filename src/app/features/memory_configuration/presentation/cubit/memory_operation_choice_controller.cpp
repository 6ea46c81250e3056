/*
 * Offers creating or editing a memory and owns the orchestrator that the chosen workflow runs on.
 * The setters pass the connection's details on to the orchestrator, and refresh() derives from its
 * connection type whether creating is allowed. Both choices meet in start(), which clears the
 * shared working copy and the orchestrator's state before handing the orchestrator to the next
 * page.
 */
#include "features/memory_configuration/presentation/cubit/memory_operation_choice_controller.h"

#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

#include <QQmlEngine>

MemoryConfigurationOperationChoiceController::MemoryConfigurationOperationChoiceController(QObject *parent)
    : Cubit(MemoryOperationChoiceState{}, parent)
    // No parent: the orchestrator may outlive this page until its handlers end.
    , m_bloc(new MemoryConfigurationOrchestratorBloc())
{
    // The orchestrator has no parent and is handed to QML pages, so ownership is pinned to C++;
    // the QML engine could otherwise collect it while this controller still uses it.
    QQmlEngine::setObjectOwnership(m_bloc, QQmlEngine::CppOwnership);
    refresh();
}

MemoryConfigurationOperationChoiceController::~MemoryConfigurationOperationChoiceController()
{
    // Disposal is left to the orchestrator instead of deleting it here, which would pull it away
    // from handlers still running.
    m_bloc->disposeWhenIdle();
}

void MemoryConfigurationOperationChoiceController::setDeviceId(const QString &deviceId)
{
    m_bloc->setDeviceId(deviceId);
    Q_EMIT setupChanged();
}

void MemoryConfigurationOperationChoiceController::setConnectionType(const QVariant &connectionType)
{
    m_bloc->setConnectionType(connectionType);
    // canCreate depends on the connection type, so it is worked out again before listeners hear of
    // the change.
    refresh();
    Q_EMIT setupChanged();
}

void MemoryConfigurationOperationChoiceController::setConnected(bool connected)
{
    m_bloc->setConnected(connected);
    Q_EMIT setupChanged();
}

void MemoryConfigurationOperationChoiceController::refresh()
{
    MemoryOperationChoiceState next = state();
    next.canCreate = m_bloc->state().connectionType != ConnectionType::internet;
    safeEmit(*this, next);
}

void MemoryConfigurationOperationChoiceController::create()
{
    if (state().canCreate)
        start(MemoryRoutes::info);
}

void MemoryConfigurationOperationChoiceController::edit()
{
    start(MemoryRoutes::list);
}

void MemoryConfigurationOperationChoiceController::start(const QString &route)
{
    // Every workflow starts from an empty working copy and a fresh state.
    MemoryScreens::workingCopy().reset();
    m_bloc->resetOrchestratorState();
    // Comes last, so the page that opens finds no remains of the previous workflow.
    Q_EMIT navigate(route, {{QStringLiteral("bloc"), QVariant::fromValue<QObject *>(m_bloc)}});
}
