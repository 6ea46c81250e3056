// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/save_configuration_cubit.h"

#include "navigation/route_table.h"
#include "core/utils/logging.h"
#include "features/control_boards_configuration/utils/editor_routes.h"

// Sends the save screen's form to the workflow's orchestrator and mirrors the save's progress in
// its own state. The form hands its values to submitValid(), which marks the save as sent and
// starts it; follow() then receives the status signals and ignores them unless that mark is set.
// Success leads to leave(), while a failure keeps the page open with the error. A workflow has to
// be set first, since without one a submit does nothing.
SaveConfigurationCubit::SaveConfigurationCubit(QObject *parent)
    : Cubit(State{}, parent)
{
    m_form = new PageForm(rules(), [this](const QVariantMap &values) { submitValid(values); }, this);
}

const FormRules &SaveConfigurationCubit::rules()
{
    static const FormRules rules = FormRules()
                                       .field(QStringLiteral("name"), {FormRules::required(QStringLiteral("models.control_board_entry.name"))})
                                       .field(QStringLiteral("address"), {FormRules::required(QStringLiteral("models.control_board_entry.address"))});
    return rules;
}

void SaveConfigurationCubit::setBloc(BoardConfigurationOrchestratorBloc *bloc)
{
    if (!EditorRoutes::takeWorkflow(m_bloc, bloc, "Save configuration"))
        return;
    // Reached only when the slot was just filled, so the signal is not connected twice for the
    // same workflow.
    if (m_bloc)
        connect(m_bloc, &BoardConfigurationOrchestratorBloc::saveStatusChanged, this, &SaveConfigurationCubit::follow);
    Q_EMIT setupChanged();
}

void SaveConfigurationCubit::submitValid(const QVariantMap &values)
{
    if (!m_bloc || isClosed() || state().isLoading())
        return;
    // Set before the call, so that a status signalled while saveConfiguration() is still running
    // already passes the check in follow().
    m_sent = true;
    m_bloc->saveConfiguration(values.value(QStringLiteral("name")).toString(),
                              values.value(QStringLiteral("address")).toString());
}

void SaveConfigurationCubit::follow(ScreenStatus::Status saveStatus)
{
    if (!m_sent || isClosed() || !m_bloc)
        return;
    State next = state();
    next.status = saveStatus;
    if (saveStatus == ScreenStatus::Failure)
        next.exception = m_bloc->state().error;
    // Loading keeps the mark because the result is still to come; any other status ends this save,
    // and later signals are ignored until the next submit.
    if (saveStatus != ScreenStatus::Loading)
        m_sent = false;
    emitState(std::move(next));
    // After the state, so that the page has shown the success first.
    if (saveStatus == ScreenStatus::Success)
        leave();
}

void SaveConfigurationCubit::leave()
{
    Q_EMIT popUntil(Routes::ControlBoardsConfigurationSummaryRoute);
}
