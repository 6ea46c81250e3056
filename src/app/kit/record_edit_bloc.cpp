// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/record_edit_bloc.h"

RecordEditBloc::RecordEditBloc(RecordLoader *loader, const FormRules &rules, SaveActionOf saveActionOf,
                               QObject *parent)
    : StateMachineBase(parent)
    , m_loader(loader)
    , m_rules(rules)
    , m_saveActionOf(std::move(saveActionOf))
    , m_save(new EditBloc(this))
{
    connect(m_save, &StateMachineBase::stateChanged, this, &StateMachineBase::stateChanged);
    connect(m_save, &StateMachineBase::failed, this, &StateMachineBase::failed);
    // canSave() depends on both the save and the loaded record, so a change of either announces
    // it.
    connect(m_save, &StateMachineBase::stateChanged, this, &RecordEditBloc::canSaveChanged);
    connect(m_loader, &StateMachineBase::stateChanged, this, &RecordEditBloc::canSaveChanged);
    // A save went through: the page goes back with the result.
    connect(m_save, &StateMachineBase::stateChanged, this, [this, saved = false]() mutable {
        // `saved` holds the outcome seen at the previous change, so back is emitted once on
        // entering success, not again if success is published twice. Any other status in between
        // rearms it.
        const bool now = state().status == ScreenStatus::Success;
        if (now && !saved)
            Q_EMIT back(savedResult());
        saved = now;
    });
}

bool RecordEditBloc::canSave() const
{
    return m_loader->isLoaded() && !state().isLoading();
}

QVariantMap RecordEditBloc::savedResult() const
{
    return RecordRoutes::savedResult();
}

void RecordEditBloc::save(const QVariantMap &values)
{
    // Checked here again, whatever the page's button shows: a call during a running save or before
    // the record is loaded does nothing.
    if (!canSave() || !m_rules.isValid(values))
        return;
    // An empty action means there is nothing to send, and the save is not started.
    if (auto action = m_saveActionOf(values))
        m_save->submit(std::move(action));
}
