#pragma once

#include "models/api/dto/user_api_dto.h"
#include "models/database/dto/user_db_dto.h"

#include <QCoro/QCoroTask>

/// The users kept on this device, found by e-mail.
class UserOfflineRepository {
public:
    /// The user of the stored current e-mail. StorageNotFoundFailure when no
    /// e-mail is stored, DbNotFoundFailure when no row has it.
    QCoro::Task<UserDbDTO> findMe();
    /// Deletes the current user with the user's memories and entries.
    QCoro::Task<void> deleteMe();
    QCoro::Task<bool> exists(QString email);
    /// Inserts a row from the backend record; gives the local id.
    QCoro::Task<qint64> createFromServer(UserApiDTO user);
    /// Updates the row with the record's e-mail; gives its local id.
    QCoro::Task<qint64> updateFromServer(UserApiDTO user);
};
