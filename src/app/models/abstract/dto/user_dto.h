// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/enums/enums.h"
#include "models/common/field_record.h"

#include <QDateTime>
#include <QString>

/// The accessors of a user's forms beyond those of every record.
/// `hasCloud()`: The account has the cloud option (uploads are enabled).
ORVAPP_RECORD_ACCESSORS(UserAccessors, username, active, firstname, lastname, email, role, hasCloud);

/// The person as stored locally, the part every local form of a user holds:
/// the owner seen from a saved entry is just this, the full user's database
/// form and the signed-in user add to it.
struct UserPersonFields {
    template <class Base> using Accessors = UserAccessors<Base>;
    qint64 id = 0;
    QString firstname;
    QString lastname;
    QString email;
    Role role = Role::technician;
    QDateTime createdAt;
    QDateTime updatedAt;
};
