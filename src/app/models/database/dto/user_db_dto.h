// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/abstract/dto/user_dto.h"

#include <QDateTime>
#include <QString>

struct UserDbFields {
    template <class Base> using Accessors = UserAccessors<Base>;
    qint64 id = 0;
    QString username;
    bool active = false;
    QString firstname;
    QString lastname;
    QString email;
    QDateTime createdAt;
    QDateTime updatedAt;
    Role role = Role::technician;
    bool hasCloud = false;
};

using UserDbDTO = RecordAccessors<UserDbFields>;

/// The user as seen from a saved entry.
using UserRelationDbDTO = RecordAccessors<UserPersonFields>;
