// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// The machine of the firmware detail page (the firmware the board runs, or
/// was just given): its button leads to the update page with the workflow's
/// orchestrator.
class FirmwareDetailCubit : public Cubit<ScreenState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    /// The workflow's state machine (route argument `bloc`).
    Q_PROPERTY(FirmwareOrchestratorBloc *orchestratorBloc READ orchestrator WRITE setOrchestrator NOTIFY setupChanged)

public:
    explicit FirmwareDetailCubit(QObject *parent = nullptr);

    [[nodiscard]] FirmwareOrchestratorBloc *orchestrator() const { return m_orchestrator; }
    void setOrchestrator(FirmwareOrchestratorBloc *orchestrator);

    /// The update button: `navigate` to the update page (nothing without
    /// the workflow).
    Q_INVOKABLE void startUpdate();

private:
    QPointer<FirmwareOrchestratorBloc> m_orchestrator;
};
