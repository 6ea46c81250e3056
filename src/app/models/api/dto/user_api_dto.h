// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/ordered_json.h"
#include "models/abstract/dto/user_dto.h"
#include "models/api/json_fields.h"
#include "models/common/utc_date_time.h"

#include <QJsonObject>

/// The owner nested in an entry; the full user adds its own keys around
/// the person's.
struct UserRelationApiFields : ApiJson::ServerFields {
    template <class Base> using Accessors = UserAccessors<Base>;
    QString firstname;
    QString lastname;
    QString email;
    Role role = Role::technician;

    static constexpr auto kPerson = std::tuple{
        ApiJson::field("firstname", &UserRelationApiFields::firstname),
        ApiJson::field("lastname", &UserRelationApiFields::lastname),
        ApiJson::field("email", &UserRelationApiFields::email),
    };
};

struct UserApiFields : UserRelationApiFields {
    template <class Base> using Accessors = UserAccessors<Base>;
    QString username;
    bool active = false;
    bool hasCloud = false;
};

/// The full user: answer of the user lookup, "user" of the sign-in answer and
/// of a full memory record.
class UserApiDTO : public ApiJson::ApiRecord<UserApiDTO, UserApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "UserApiDTO";
    static constexpr auto kJson = std::tuple_cat(
        Fields::kIds, std::tuple{ApiJson::field("username", &Fields::username), ApiJson::field("active", &Fields::active)},
        Fields::kPerson, Fields::kTimes,
        std::tuple{ApiJson::field("role", &Fields::role), ApiJson::field("hasCloud", &Fields::hasCloud)});
};

/// The owner nested in an entry.
class UserRelationApiDTO : public ApiJson::ApiRecord<UserRelationApiDTO, UserRelationApiFields> {
public:
    using ApiRecord::ApiRecord;
    static constexpr const char *kName = "UserRelationApiDTO";
    static constexpr auto kJson =
        std::tuple_cat(Fields::kIds, Fields::kPerson, std::tuple{ApiJson::field("role", &Fields::role)}, Fields::kTimes);
};
