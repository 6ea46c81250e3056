#pragma once

#include "repositories/user_repository/user_offline_repository.h"
#include "repositories/user_repository/user_online_repository.h"

#include <memory>

/// Hands out a new user repository per call.
class UserRepository {
public:
    static std::unique_ptr<UserOnlineRepository> online() { return std::make_unique<UserOnlineRepository>(); }
    static std::unique_ptr<UserOfflineRepository> offline() { return std::make_unique<UserOfflineRepository>(); }
};
