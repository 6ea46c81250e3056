// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/firmware/presentation/bloc/firmware_orchestrator_bloc.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

/// What the firmware detail page shows besides the firmware's name: the
/// board it is on and whether the start this page asked for has succeeded.
struct FirmwareDetailState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// The board of the workflow (its Bluetooth id, or the id the relay carries).
    Q_PROPERTY(QString board MEMBER board)
    /// The board has started this firmware at this page's request: it runs
    /// it now. The page says so and offers the way back to the list instead
    /// of starting it again.
    Q_PROPERTY(bool installed MEMBER installed)

public:
    QString board;
    bool installed = false;

    bool operator==(const FirmwareDetailState &) const = default;
};

/// The machine of the firmware detail page (the firmware the board holds, or
/// was just given): its button leads to the update page with the workflow's
/// orchestrator. It follows the start it asked for: once the board has
/// acknowledged it (the update page has told so and returned here), the
/// firmware runs on the board, and the button leads back to the list.
class FirmwareDetailCubit : public Cubit<FirmwareDetailState, PageMachine> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FirmwareDetailState state READ state NOTIFY stateChanged)
    /// The workflow's state machine (route argument `bloc`).
    Q_PROPERTY(FirmwareOrchestratorBloc *orchestratorBloc READ orchestrator WRITE setOrchestrator NOTIFY setupChanged)

public:
    explicit FirmwareDetailCubit(QObject *parent = nullptr);

    [[nodiscard]] FirmwareOrchestratorBloc *orchestrator() const { return m_orchestrator; }
    void setOrchestrator(FirmwareOrchestratorBloc *orchestrator);

    /// The update button: `navigate` to the update page (nothing without
    /// the workflow, nor once the firmware runs).
    Q_INVOKABLE void startUpdate();
    /// The button once the firmware runs: `back()` to the list that opened
    /// the detail.
    Q_INVOKABLE void backToList();

private:
    void onUpdateStatus(ScreenStatus::Status status);

    QPointer<FirmwareOrchestratorBloc> m_orchestrator;
    QMetaObject::Connection m_following;
    /// The update page was opened from here and its start has not ended yet.
    bool m_asked = false;
    /// That start has begun (its loading seen): its outcome is this page's.
    bool m_running = false;
};
