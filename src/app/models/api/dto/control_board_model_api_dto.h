// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/api/dto/control_board_model_settings_api_dto.h"
#include "models/api/json_fields.h"
#include "models/common/field_record.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

// The four fields that every form of a board model has. The full and list forms derive from it and
// append their own, so a change here affects all three.
struct ControlBoardModelRelationApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    // The backend's id; toDb() of the full form stores it as serverId.
    qint64 id = 0;
    QString documentId;
    QString externalCode;
    QString name;

    /// The keys of the nested model, the first four of the other two forms.
    static constexpr auto kJson = std::tuple{
        ApiJson::field("id", &ControlBoardModelRelationApiFields::id),
        ApiJson::field("documentId", &ControlBoardModelRelationApiFields::documentId),
        ApiJson::field("externalCode", &ControlBoardModelRelationApiFields::externalCode),
        ApiJson::field("name", &ControlBoardModelRelationApiFields::name),
    };
};

/// A board model nested in an entry or a gateway.
class ControlBoardModelRelationApiDTO
    : public ApiJson::ApiRecord<ControlBoardModelRelationApiDTO, ControlBoardModelRelationApiFields> {
public:
    using ApiRecord::ApiRecord;
    // The same text names the record in the JsonReader of fromJson(), so it appears in read
    // errors.
    static constexpr const char *kName = "ControlBoardModelRelationApiDTO";
    static constexpr auto kJson = Fields::kJson;
};

// Adds the settings as the fifth field, after the four inherited ones.
struct ControlBoardModelApiFields : ControlBoardModelRelationApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    ControlBoardModelSettingsApiDTO settings;
};

/// The full board model with its settings (the lookup by board identifier).
class ControlBoardModelApiDTO
    : public ApiJson::ApiRecord<ControlBoardModelApiDTO, ControlBoardModelApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardModelApiDTO";
    // The inherited entries hold pointers to members of the base struct, which also work on an
    // object of the derived one. Joining the tuples in this order keeps "settings" as the last
    // key.
    static constexpr auto kJson =
        std::tuple_cat(ControlBoardModelRelationApiFields::kJson, std::tuple{ApiJson::field("settings", &Fields::settings)});
};

// Adds the times that only the list form carries; the nested and full forms have none.
struct ControlBoardModelSimpleApiFields : ControlBoardModelRelationApiFields {
    template <class Base> using Accessors = ControlBoardModelAccessors<Base>;
    // UtcDateTime is used instead of QDateTime because it also takes the microsecond part that
    // ApiJson::date() reads.
    UtcDateTime createdAt;
    UtcDateTime updatedAt;
};

/// Item of the board model list.
class ControlBoardModelSimpleApiDTO
    : public ApiJson::ApiRecord<ControlBoardModelSimpleApiDTO, ControlBoardModelSimpleApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "ControlBoardModelSimpleApiDTO";
    // The order of the tuple is the order of the keys: the four shared ones, then the two times,
    // as in toJson().
    static constexpr auto kJson = std::tuple_cat(ControlBoardModelRelationApiFields::kJson,
                                                 std::tuple{ApiJson::field("createdAt", &Fields::createdAt),
                                                            ApiJson::field("updatedAt", &Fields::updatedAt)});
};
