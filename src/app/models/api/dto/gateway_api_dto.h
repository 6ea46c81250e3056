// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/json_fields.h"
#include "models/common/field_record.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

/// The accessors of a gateway's records beyond those of every record.
/// `gatewayId()`: A gateway's own identifier.
ORVAPP_RECORD_ACCESSORS(GatewayAccessors, gatewayId, controlBoardModel);

/// The six fields shared by the two gateway records (same keys, same writer).
struct GatewayApiFields : ApiJson::ServerFields {
    template <class Base> using Accessors = GatewayAccessors<Base>;
    QString gatewayId;
    ControlBoardModelRelationApiDTO controlBoardModel;
};

/// What both gateway records are: the fields, their table and their reading.
template <typename Derived>
class GatewayApiRecord : public ApiJson::ApiRecord<Derived, GatewayApiFields> {
public:
    using ApiJson::ApiRecord<Derived, GatewayApiFields>::ApiRecord;
    using Fields = GatewayApiFields;
    static constexpr auto kJson = std::tuple_cat(Fields::kIds,
                                                 std::tuple{ApiJson::field("gatewayId", &Fields::gatewayId),
                                                            ApiJson::field("controlBoardModel", &Fields::controlBoardModel)},
                                                 Fields::kTimes);
};

/// A gateway nested in an entry; also what a listed gateway is stored from.
class GatewayRelationApiDTO : public GatewayApiRecord<GatewayRelationApiDTO> {
public:
    using GatewayApiRecord::GatewayApiRecord;
    static constexpr const char *kName = "GatewayRelationApiDTO";
};

/// Item of the gateway list.
class GatewaySimpleApiDTO : public GatewayApiRecord<GatewaySimpleApiDTO> {
public:
    using GatewayApiRecord::GatewayApiRecord;
    static constexpr const char *kName = "GatewaySimpleApiDTO";

    /// The same record with `id` replaced (the listing puts the local row id there).
    [[nodiscard]] GatewaySimpleApiDTO copyWith(qint64 id) const
    {
        GatewayApiFields f = this->m_f;
        f.id = id;
        return GatewaySimpleApiDTO(std::move(f));
    }
    /// The same six fields as the record a gateway row is stored from.
    [[nodiscard]] GatewayRelationApiDTO toRelation() const { return GatewayRelationApiDTO(this->m_f); }
};
