// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/control_board_entry_dto.h"
#include "models/api/dto/control_board_model_api_dto.h"
#include "models/api/dto/gateway_api_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/api/json_fields.h"
#include "models/common/field_record.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

#include <optional>

struct ControlBoardEntrySimpleApiFields : ApiJson::ServerFields {
    template <class Base> using Accessors = ControlBoardEntryAccessors<Base>;
    QString name;
    QString address;
    bool isDeleted = false;
    UserRelationApiDTO user;
    ControlBoardModelRelationApiDTO controlBoardModel;

    /// The keys of the list item, the first nine of the full record.
    static constexpr auto kJson = std::tuple_cat(
        kIds,
        std::tuple{ApiJson::field("name", &ControlBoardEntrySimpleApiFields::name),
                   ApiJson::field("address", &ControlBoardEntrySimpleApiFields::address)},
        kTimes,
        std::tuple{ApiJson::field("isDeleted", &ControlBoardEntrySimpleApiFields::isDeleted),
                   ApiJson::field("user", &ControlBoardEntrySimpleApiFields::user),
                   ApiJson::field("controlBoardModel", &ControlBoardEntrySimpleApiFields::controlBoardModel)});
};

/// The list item's nine keys, then the rest of the full record.
struct ControlBoardEntryApiFields : ControlBoardEntrySimpleApiFields {
    template <class Base> using Accessors = ControlBoardEntryAccessors<Base>;
    std::optional<GatewayRelationApiDTO> gateway;
    QString configuration;
    QString firmwareVersion;
};

/// A saved board configuration as the backend holds it.
class ControlBoardEntryApiDTO
    : public ApiJson::ApiRecord<ControlBoardEntryApiDTO, ControlBoardEntryApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardEntryApiDTO";
    static constexpr auto kJson = std::tuple_cat(ControlBoardEntrySimpleApiFields::kJson, std::tuple{
        ApiJson::field("gateway", &Fields::gateway),
        ApiJson::field("configuration", &Fields::configuration),
        ApiJson::field("firmwareVersion", &Fields::firmwareVersion),
    });
};

/// Item of the entry list: the first nine keys of the full record.
class ControlBoardEntrySimpleApiDTO
    : public ApiJson::ApiRecord<ControlBoardEntrySimpleApiDTO, ControlBoardEntrySimpleApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardEntrySimpleApiDTO";
    static constexpr auto kJson = Fields::kJson;
};
