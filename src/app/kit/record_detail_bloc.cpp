// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/record_detail_bloc.h"

#include <QJSValue>

namespace RecordRoutes {

QVariantMap savedResult()
{
    return {{QStringLiteral("refresh"), true}};
}

bool isRefresh(const QVariant &popValue)
{
    // From QML the value is a script value.
    if (popValue.metaType() == QMetaType::fromType<QJSValue>())
        return isRefresh(popValue.value<QJSValue>().toVariant());
    // The value must be a real boolean: {"refresh": 1} or {"refresh": "true"} would convert to
    // true, but does not count as a save. A missing key yields an invalid value and fails the same
    // test.
    return popValue.metaType().id() == QMetaType::QVariantMap
        && popValue.toMap().value(QStringLiteral("refresh")).metaType().id() == QMetaType::Bool
        && popValue.toMap().value(QStringLiteral("refresh")).toBool();
}

} // namespace RecordRoutes

RecordLoader::RecordLoader(const std::type_info &type, Finder<LoadedRecord> find, QObject *parent)
    : StateMachineBase(parent)
    , m_type(type)
    , m_find(std::move(find))
    , m_detail(new DetailBloc<LoadedRecord>(this))
{
    // The loader's state is that of the inner bloc, so its signals are passed on as the loader's
    // own.
    connect(m_detail, &StateMachineBase::stateChanged, this, &StateMachineBase::stateChanged);
    connect(m_detail, &StateMachineBase::failed, this, &StateMachineBase::failed);
}

bool RecordLoader::isLoaded() const
{
    // The status is checked too, since data from an earlier load may still be there during a new
    // load or after a failure.
    return m_detail->state().status == ScreenStatus::Success && m_detail->state().data;
}

void RecordLoader::loadRecord(qint64 id)
{
    // Kept before the outcome is known, so that reload() can repeat a load that failed.
    m_id = id;
    m_detail->request([find = m_find, id] { return find(id); });
}

void RecordLoader::reload()
{
    if (m_id)
        loadRecord(*m_id);
}

void RecordLoader::editClosed(const QVariant &popValue)
{
    if (RecordRoutes::isRefresh(popValue))
        reload();
}

void RecordLoader::openEdit()
{
    if (m_id && !m_editRoute.isEmpty())
        Q_EMIT navigateForResult(m_editRoute, {{QStringLiteral("id"), *m_id}});
}
