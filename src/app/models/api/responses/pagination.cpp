/*
 * Converts a page position between JSON and the Pagination value, with the same four keys in both
 * directions.
 */
#include "models/api/responses/pagination.h"

#include "models/api/api_json.h"

Pagination Pagination::fromJson(const QJsonObject &json)
{
    const JsonReader r(json, QStringLiteral("Pagination"));
    Pagination p;
    // The numbers go through ApiJson::integer, which drops a fraction, whereas isLastPage below
    // must be a real boolean.
    p.total = ApiJson::integer(r, QStringLiteral("total"));
    p.limit = ApiJson::integer(r, QStringLiteral("limit"));
    p.offset = ApiJson::integer(r, QStringLiteral("offset"));
    p.isLastPage = r.requireBool(QStringLiteral("isLastPage"));
    return p;
}

OrderedJsonObject Pagination::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("total"), total)
        .insert(QStringLiteral("limit"), limit)
        .insert(QStringLiteral("offset"), offset)
        .insert(QStringLiteral("isLastPage"), isLastPage);
    return json;
}
