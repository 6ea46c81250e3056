/*
 * Writes and reads the map an edit page pops with after saving.
 */
#include "core/presentation/record_detail_bloc.h"

namespace RecordRoutes {

QVariantMap savedResult()
{
    return {{QStringLiteral("refresh"), true}};
}

bool isRefresh(const QVariant &popValue)
{
    // The stored type must be bool: toBool() alone would also accept 1 or "true".
    return popValue.metaType().id() == QMetaType::QVariantMap
        && popValue.toMap().value(QStringLiteral("refresh")).metaType().id() == QMetaType::Bool
        && popValue.toMap().value(QStringLiteral("refresh")).toBool();
}

} // namespace RecordRoutes
