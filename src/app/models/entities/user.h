// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/user_dto.h"

#include <QDateTime>
#include <QString>

/// The owner of a saved entry: a marker without data (the service links the
/// entry to the signed-in user itself).
class UserRelation {
};

struct UserFields : UserPersonFields {
    template <class Base> using Accessors = UserAccessors<Base>;
    bool hasCloud = false;
};

/// The signed-in user as stored locally.
class User : public RecordAccessors<UserFields> {
public:
    User(qint64 id, QString firstname, QString lastname, QString email, QDateTime createdAt, QDateTime updatedAt,
         Role role, bool hasCloud)
        : RecordAccessors({{id, std::move(firstname), std::move(lastname), std::move(email), role, std::move(createdAt),
                            std::move(updatedAt)},
                           hasCloud})
    {
    }
    /// From any form of a full user (REST record or database form).
    template <typename Form>
    static User fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.id(), dto.firstname(), dto.lastname(), dto.email(), dto.createdAt(), dto.updatedAt(), dto.role(),
                dto.hasCloud()};
    }

    [[nodiscard]] UserRelation toRelation() const { return {}; }
};
