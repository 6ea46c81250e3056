#pragma once

#include "core/enums/enums.h"
#include "models/common/field_record.h"

#include <QDateTime>
#include <QString>

/// The person as stored locally, the part every local form of a user holds:
/// the owner seen from a saved entry is just this, the full user's database
/// form and the signed-in user add to it.
struct UserPersonFields {
    qint64 id = 0;
    QString firstname;
    QString lastname;
    QString email;
    Role role = Role::technician;
    QDateTime createdAt;
    QDateTime updatedAt;
};
