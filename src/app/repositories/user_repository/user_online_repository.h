#pragma once

#include "models/api/dto/user_api_dto.h"

#include <QCoro/QCoroTask>

/// The users of the backend.
class UserOnlineRepository {
public:
    /// GET "/users/<documentId>".
    QCoro::Task<UserApiDTO> findOne(QString documentId);
    /// DELETE "/users/me": the signed-in user's account goes.
    QCoro::Task<void> deleteMe();
};
