// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/presentation/cubit/firmware_detail_cubit.h"

#include "navigation/route_table.h"

FirmwareDetailCubit::FirmwareDetailCubit(QObject *parent)
    : Cubit(ScreenState{}, parent)
{
}

void FirmwareDetailCubit::setOrchestrator(FirmwareOrchestratorBloc *orchestrator)
{
    setArgument(m_orchestrator, orchestrator);
}

void FirmwareDetailCubit::startUpdate()
{
    if (!m_orchestrator)
        return;
    Q_EMIT navigate(Routes::FirmwareUpdateRoute,
                    {{QStringLiteral("orchestratorBloc"), QVariant::fromValue(m_orchestrator.data())}});
}
