// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/presentation/cubit/memory_operation_choice_cubit.h"

#include "features/memory_configuration/presentation/cubit/memory_screen_support.h"
#include "features/memory_configuration/utils/memory_configuration_utils.h"

#include <QQmlEngine>

namespace {
// These words serve twice: as the key that choose() compares and as the last part of the row's
// title key.
const QString kCreate = QStringLiteral("create");
const QString kEdit = QStringLiteral("edit");
const QString kTitles = QStringLiteral("features.memory_configuration.presentation.screens.operation_choice.button.");
} // namespace

MemoryOperationChoiceCubit::MemoryOperationChoiceCubit(QObject *parent)
    : Cubit(MemoryOperationChoiceState{}, parent)
    // No parent: the orchestrator may outlive this page until its handlers end.
    , m_bloc(new MemoryConfigurationOrchestratorBloc())
    , m_choices(GadgetListModel::of<MemoryOperationChoiceRow>(this))
{
    // The pages opened from here get this parentless object as an argument. Without explicit C++
    // ownership the QML engine might collect it while the cubit still holds its plain pointer.
    QQmlEngine::setObjectOwnership(m_bloc, QQmlEngine::CppOwnership);
    // Fills the choices from the orchestrator's initial connection type, so the page has rows
    // before any setter is called.
    refresh();
}

MemoryOperationChoiceCubit::~MemoryOperationChoiceCubit()
{
    // Not a plain delete, since a handler may still be running on the orchestrator when the page
    // closes.
    m_bloc->disposeWhenIdle();
}

void MemoryOperationChoiceCubit::setDeviceId(const QString &deviceId)
{
    m_bloc->setDeviceId(deviceId);
    Q_EMIT setupChanged();
}

void MemoryOperationChoiceCubit::setConnectionType(const QVariant &connectionType)
{
    m_bloc->setConnectionType(connectionType);
    // The rows and canCreate follow the connection type, so they are renewed before setupChanged
    // is signalled.
    refresh();
    Q_EMIT setupChanged();
}

void MemoryOperationChoiceCubit::setConnected(bool connected)
{
    m_bloc->setConnected(connected);
    Q_EMIT setupChanged();
}

void MemoryOperationChoiceCubit::refresh()
{
    MemoryOperationChoiceState next = state();
    next.canCreate = m_bloc->state().connectionType != ConnectionType::internet;
    QList<MemoryOperationChoiceRow> rows;
    if (next.canCreate)
        rows.append({kCreate, QStringLiteral("add"), kTitles + kCreate});
    rows.append({kEdit, QStringLiteral("edit"), kTitles + kEdit});
    // Comparing counts is enough because the edit row is always there and only the create row
    // comes and goes: one row over the internet, two otherwise. An equal count means equal rows,
    // and the model is then left untouched.
    if (m_choices->count() != rows.size())
        m_choices->setItems(rows);
    safeEmit(*this, next);
}

void MemoryOperationChoiceCubit::choose(const QString &key)
{
    // A key that matches neither word is ignored.
    if (key == kCreate)
        create();
    else if (key == kEdit)
        edit();
}

void MemoryOperationChoiceCubit::create()
{
    // Checked here as well as in the rows, so a call that does not come from a row cannot start a
    // creation over the internet.
    if (state().canCreate)
        start(Routes::MemoryConfigurationInfoRoute);
}

void MemoryOperationChoiceCubit::edit()
{
    start(Routes::MemoryConfigurationListRoute);
}

void MemoryOperationChoiceCubit::start(const QString &route)
{
    // Every workflow starts from an empty working copy of its own and a
    // fresh state.
    m_bloc->startWorkingCopy();
    // Both resets come before navigate, because the next page receives this same orchestrator and
    // would otherwise start with the statuses of the previous workflow.
    m_bloc->resetOrchestratorState();
    Q_EMIT navigate(route, MemoryScreens::blocArgs(m_bloc));
}
