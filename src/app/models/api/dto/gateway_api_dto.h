#pragma once

#include "core/database/tables.h"
#include "core/utils/ordered_json.h"
#include "models/abstract/dto/gateway_dto.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

/// The six fields shared by the two gateway records (same keys, same writer).
struct GatewayApiFields {
    qint64 id = 0;
    QString documentId;
    QString gatewayId;
    ControlBoardModelRelationApiDTO controlBoardModel{0, {}, {}, {}};
    UtcDateTime createdAt;
    UtcDateTime updatedAt;

    static GatewayApiFields fromJson(const QJsonObject &json, const QString &record);
    [[nodiscard]] OrderedJsonObject toJson() const;
};

/// A gateway nested in an entry; also what a listed gateway is stored from.
class GatewayRelationApiDTO : public GatewayRelationDTO {
public:
    explicit GatewayRelationApiDTO(GatewayApiFields fields)
        : m_f(std::move(fields))
    {
    }
    static GatewayRelationApiDTO fromJson(const QJsonObject &json);
    /// The partial row: server ids and times and the gateway id. The record
    /// names its model by backend ids only: the local model link is
    /// `modelId`, the model's local row when the caller knows it, else absent.
    [[nodiscard]] GatewaysCompanion toDb(std::optional<qint64> modelId = std::nullopt) const;
    [[nodiscard]] OrderedJsonObject toJson() const { return m_f.toJson(); }

    [[nodiscard]] qint64 id() const override { return m_f.id; }
    [[nodiscard]] QString documentId() const override { return m_f.documentId; }
    [[nodiscard]] QString gatewayId() const override { return m_f.gatewayId; }
    [[nodiscard]] const ControlBoardModelRelationApiDTO &controlBoardModel() const override
    {
        return m_f.controlBoardModel;
    }
    [[nodiscard]] QDateTime createdAt() const override { return m_f.createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_f.updatedAt.value; }
    [[nodiscard]] const GatewayApiFields &fields() const { return m_f; }

private:
    GatewayApiFields m_f;
};

/// Item of the gateway list.
class GatewaySimpleApiDTO : public GatewaySimpleDTO {
public:
    explicit GatewaySimpleApiDTO(GatewayApiFields fields)
        : m_f(std::move(fields))
    {
    }
    static GatewaySimpleApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const { return m_f.toJson(); }

    /// The same record with `id` replaced (the listing puts the local row id there).
    [[nodiscard]] GatewaySimpleApiDTO copyWith(qint64 id) const;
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
    [[nodiscard]] const GatewayApiFields &fields() const { return m_f; }

private:
    GatewayApiFields m_f;
};
