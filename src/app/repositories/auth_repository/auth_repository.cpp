// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/auth_repository/auth_repository.h"

#include "core/di/service_container.h"
#include "core/network/api_client.h"

// Sends the account requests to the backend: each call turns its request into JSON, posts it to
// its own path through the shared client and waits for the reply. Only login() reads the reply's
// body. The others finish without a value, so an exception from the awaited post is the only sign
// of failure they can pass on.
QCoro::Task<AuthApiResponse> AuthRepository::login(AuthApiRequest request)
{
    auto post = service<ApiClient>().httpClient().post(kLoginPath, request.toJson());
    const HttpResponse response = co_await std::move(post);
    co_return AuthApiResponse::fromJson(response.data);
}

QCoro::Task<void> AuthRepository::registerUser(RegisterApiRequest request)
{
    auto post = service<ApiClient>().httpClient().post(kRegisterPath, request.toJson());
    co_await std::move(post);
}

QCoro::Task<void> AuthRepository::sendPasswordReset(SendPasswordResetApiRequest request)
{
    auto post = service<ApiClient>().httpClient().post(kForgotPasswordPath, request.toJson());
    co_await std::move(post);
}

QCoro::Task<void> AuthRepository::resetPassword(ResetPasswordApiRequest request)
{
    auto post = service<ApiClient>().httpClient().post(kResetPasswordPath, request.toJson());
    co_await std::move(post);
}
