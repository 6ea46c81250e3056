// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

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
    return popValue.metaType().id() == QMetaType::QVariantMap
        && popValue.toMap().value(QStringLiteral("refresh")).metaType().id() == QMetaType::Bool
        && popValue.toMap().value(QStringLiteral("refresh")).toBool();
}

} // namespace RecordRoutes
