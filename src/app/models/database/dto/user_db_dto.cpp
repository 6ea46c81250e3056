#include "models/database/dto/user_db_dto.h"

#include "core/database/tables.h"

UserDbDTO UserDbDTO::fromDb(const UserData &row)
{
    return UserDbDTO(Fields{
        .id = row.id,
        .username = row.username,
        .active = row.active,
        .firstname = row.firstname,
        .lastname = row.lastname,
        .email = row.email,
        .createdAt = row.createdAtServer.value_or(row.createdAtLocal).toUTC(),
        .updatedAt = row.updatedAtServer.value_or(row.updatedAtLocal).toUTC(),
        .role = row.role,
        .hasCloud = row.hasCloud,
    });
}
