// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#include "kit/record_edit_bloc.h"

#include "kit/record_detail_bloc.h"

RecordEditBloc::RecordEditBloc(QObject *parent)
    : EditBloc(parent)
{
    connect(this, &StateMachineBase::stateChanged, this, &RecordEditBloc::canSaveChanged);
    reportChanges([this](const EditState &before, const EditState &now) {
        if (now.status == ScreenStatus::Success && before.status != ScreenStatus::Success)
            Q_EMIT back(savedResult());
    });
}

void RecordEditBloc::setLoader(StateMachineBase *loader, std::function<bool()> loaded)
{
    m_loaded = std::move(loaded);
    connect(loader, &StateMachineBase::stateChanged, this, &RecordEditBloc::canSaveChanged);
}

bool RecordEditBloc::canSave() const
{
    return m_loaded && m_loaded() && !state().isLoading();
}

QVariantMap RecordEditBloc::savedResult() const
{
    return RecordRoutes::savedResult();
}

const FormRules &RecordEditBloc::rules() const
{
    static const FormRules none;
    return none;
}

std::function<QCoro::Task<void>()> RecordEditBloc::saveAction(const QVariantMap &) const
{
    return {};
}

void RecordEditBloc::save(const QVariantMap &values)
{
    if (!canSave() || !rules().isValid(values))
        return;
    auto action = saveAction(values);
    if (action)
        submit(std::move(action));
}
