/*
 * Reads and writes the gateway records and prepares the database row of a gateway. Both record
 * classes delegate to GatewayApiFields for reading, so they accept the same six keys and differ
 * only in the name given to errors. The row is built from the relation record, with the model
 * reference supplied by the caller.
 */
#include "models/api/dto/gateway_api_dto.h"

#include "models/api/api_json.h"

using namespace ApiJson;

// `record` names the calling class in error texts, so a failure shows which of the two records was
// being read.
GatewayApiFields GatewayApiFields::fromJson(const QJsonObject &json, const QString &record)
{
    const JsonReader r(json, record);
    GatewayApiFields f;
    f.id = integer(r, QStringLiteral("id"));
    f.documentId = r.requireString(QStringLiteral("documentId"));
    f.gatewayId = r.requireString(QStringLiteral("gatewayId"));
    f.controlBoardModel = object<ControlBoardModelRelationApiDTO>(r, QStringLiteral("controlBoardModel"));
    f.createdAt = date(r, QStringLiteral("createdAt"));
    f.updatedAt = date(r, QStringLiteral("updatedAt"));
    return f;
}

OrderedJsonObject GatewayApiFields::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("documentId"), documentId)
        .insert(QStringLiteral("gatewayId"), gatewayId)
        .insert(QStringLiteral("controlBoardModel"), controlBoardModel.toJson())
        .insert(QStringLiteral("createdAt"), createdAt.toJson())
        .insert(QStringLiteral("updatedAt"), updatedAt.toJson());
    return json;
}

GatewayRelationApiDTO GatewayRelationApiDTO::fromJson(const QJsonObject &json)
{
    return GatewayRelationApiDTO(GatewayApiFields::fromJson(json, QStringLiteral("GatewayRelationApiDTO")));
}

GatewaySimpleApiDTO GatewaySimpleApiDTO::fromJson(const QJsonObject &json)
{
    return GatewaySimpleApiDTO(GatewayApiFields::fromJson(json, QStringLiteral("GatewaySimpleApiDTO")));
}

GatewaySimpleApiDTO GatewaySimpleApiDTO::copyWith(qint64 id) const
{
    // Works on a copy, so this record keeps its own id.
    GatewayApiFields f = m_f;
    f.id = id;
    return GatewaySimpleApiDTO(std::move(f));
}

// The nested controlBoardModel is not used for the row; the reference comes from modelId alone.
GatewaysCompanion GatewayRelationApiDTO::toDb(std::optional<qint64> modelId) const
{
    auto c = ApiJson::serverRecord<GatewaysCompanion>(m_f.id, m_f.documentId, m_f.createdAt, m_f.updatedAt);
    c.gatewayId = m_f.gatewayId;
    // Without a modelId the column is left as serverRecord set it up, and nothing is assigned to
    // it.
    if (modelId)
        c.controlBoardModel = *modelId;
    return c;
}
