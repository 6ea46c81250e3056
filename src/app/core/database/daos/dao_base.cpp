#include "core/database/daos/dao_base.h"

QString DaoBase::newestFirst(const TableDescriptor &table)
{
    const QString t = table.quotedTableName();
    return QStringLiteral(" ORDER BY CASE WHEN %1.\"updated_at_server\" IS NULL THEN %1.\"updated_at_local\" ELSE "
                          "%1.\"updated_at_server\" END DESC")
        .arg(t);
}

QString DaoBase::pageClause(int page)
{
    if (page == -1)
        return {};
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPageSize).arg(static_cast<qint64>(page) * kPageSize);
}

QString DaoBase::placeholders(std::size_t count)
{
    QStringList marks;
    for (std::size_t i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

std::optional<QVariant> DaoBase::filterValue(const QVariantMap &filters, const QString &key)
{
    const auto it = filters.constFind(key);
    if (it == filters.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return *it;
}

qint64 DaoBase::requireId(const Value<qint64> &id, const char *what)
{
    if (!id.present() || id.isNull())
        throw DaoError(std::string(what) + ": the record carries no id");
    return *id.value();
}
