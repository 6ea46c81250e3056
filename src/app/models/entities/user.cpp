/*
 * Turns a UserDTO into a User, field by field.
 */
#include "models/entities/user.h"

User User::fromDTO(const UserDTO &dto)
{
    return {dto.id(), dto.firstname(), dto.lastname(), dto.email(), dto.createdAt(), dto.updatedAt(), dto.role(),
            dto.hasCloud()};
}
