#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/gateway_dto.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/json_fields.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

/// The six fields shared by the two gateway records (same keys, same writer).
struct GatewayApiFields {
    qint64 id = 0;
    QString documentId;
    QString gatewayId;
    ControlBoardModelRelationApiDTO controlBoardModel;
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
};

/// What both gateway records are: the fields, their table and their reading.
template <typename Derived>
class GatewayApiRecord : public ApiJson::ApiRecord<Derived, GatewayApiFields> {
public:
    using ApiJson::ApiRecord<Derived, GatewayApiFields>::ApiRecord;
    using Fields = GatewayApiFields;
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &Fields::id),
        ApiJson::field("documentId", &Fields::documentId),
        ApiJson::field("gatewayId", &Fields::gatewayId),
        ApiJson::field("controlBoardModel", &Fields::controlBoardModel),
        ApiJson::field("createdAt", &Fields::createdAt),
        ApiJson::field("updatedAt", &Fields::updatedAt),
    };
};

/// A gateway nested in an entry; also what a listed gateway is stored from.
class GatewayRelationApiDTO : public GatewayRelationDTO, public GatewayApiRecord<GatewayRelationApiDTO> {
public:
    using GatewayApiRecord::GatewayApiRecord;
    static constexpr const char *kName = "GatewayRelationApiDTO";

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString documentId() const override { return m_f.documentId; }
    [[nodiscard]] QString gatewayId() const override { return m_f.gatewayId; }
    [[nodiscard]] const ControlBoardModelRelationApiDTO &controlBoardModel() const override
    {
        return m_f.controlBoardModel;
    }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
};

/// Item of the gateway list.
class GatewaySimpleApiDTO : public GatewaySimpleDTO, public GatewayApiRecord<GatewaySimpleApiDTO> {
public:
    using GatewayApiRecord::GatewayApiRecord;
    static constexpr const char *kName = "GatewaySimpleApiDTO";

    /// The same record with `id` replaced (the listing puts the local row id there).
    [[nodiscard]] GatewaySimpleApiDTO copyWith(qint64 id) const
    {
        GatewayApiFields f = m_f;
        f.id = id;
        return GatewaySimpleApiDTO(std::move(f));
    }
    /// The same six fields as the record a gateway row is stored from.
    [[nodiscard]] GatewayRelationApiDTO toRelation() const { return GatewayRelationApiDTO(m_f); }

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString documentId() const override { return m_f.documentId; }
    [[nodiscard]] QString gatewayId() const override { return m_f.gatewayId; }
    [[nodiscard]] const ControlBoardModelRelationApiDTO &controlBoardModel() const override
    {
        return m_f.controlBoardModel;
    }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
};
