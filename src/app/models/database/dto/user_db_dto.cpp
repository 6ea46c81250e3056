/*
 * Builds the full and the relation form of a user from one UserData row. Both take their times
 * from DbTimes, so the two forms of a row agree on them.
 */
#include "models/database/dto/user_db_dto.h"

UserDbDTO UserDbDTO::fromDb(const UserData &user)
{
    // The designators must follow the declaration order of UserDbFields; reordering its members
    // stops this from compiling.
    return UserDbDTO({.id = user.id,
                      .username = user.username,
                      .active = user.active,
                      .firstname = user.firstname,
                      .lastname = user.lastname,
                      .email = user.email,
                      .createdAt = DbTimes::createdAt(user),
                      .updatedAt = DbTimes::updatedAt(user),
                      .role = user.role,
                      .hasCloud = user.hasCloud});
}

UserRelationDbDTO UserRelationDbDTO::fromDb(const UserData &user)
{
    // This form drops the username and the active and cloud flags.
    return UserRelationDbDTO({.id = user.id,
                              .firstname = user.firstname,
                              .lastname = user.lastname,
                              .email = user.email,
                              .role = user.role,
                              .createdAt = DbTimes::createdAt(user),
                              .updatedAt = DbTimes::updatedAt(user)});
}
