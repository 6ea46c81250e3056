// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/presentation/cubit/firmware_detail_cubit.h"

#include "navigation/route_table.h"

FirmwareDetailCubit::FirmwareDetailCubit(QObject *parent)
    : Cubit(FirmwareDetailState{}, parent)
{
}

void FirmwareDetailCubit::setOrchestrator(FirmwareOrchestratorBloc *orchestrator)
{
    if (orchestrator == m_orchestrator)
        return;
    disconnect(m_following);
    m_asked = m_running = false;
    setArgument(m_orchestrator, orchestrator);
    if (orchestrator)
        m_following = connect(orchestrator, &FirmwareOrchestratorBloc::firmwareUpdateStatusChanged, this,
                              &FirmwareDetailCubit::onUpdateStatus);
    if (isClosed())
        return;
    FirmwareDetailState next;
    next.board = orchestrator ? orchestrator->state().deviceId : QString();
    emitState(std::move(next));
}

void FirmwareDetailCubit::startUpdate()
{
    if (!m_orchestrator || state().installed)
        return;
    m_asked = true;
    m_running = false;
    Q_EMIT navigate(Routes::FirmwareUpdateRoute,
                    {{QStringLiteral("orchestratorBloc"), QVariant::fromValue(m_orchestrator.data())}});
}

void FirmwareDetailCubit::backToList()
{
    if (state().installed)
        Q_EMIT back();
}

void FirmwareDetailCubit::onUpdateStatus(ScreenStatus::Status status)
{
    // Only the start of the update page opened from here counts: an earlier
    // start's outcome is not this firmware's.
    if (!m_asked || isClosed())
        return;
    if (status == ScreenStatus::Loading) {
        m_running = true;
        return;
    }
    if (!m_running || (status != ScreenStatus::Success && status != ScreenStatus::Failure))
        return;
    m_asked = m_running = false;
    if (status != ScreenStatus::Success)
        return; // the update page told the failure; the start can be asked for again
    FirmwareDetailState next = state();
    next.installed = true;
    emitState(std::move(next));
}
