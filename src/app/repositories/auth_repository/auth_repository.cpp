#include "repositories/auth_repository/auth_repository.h"

#include "core/di/service_container.h"
#include "core/network/api_client.h"

QCoro::Task<AuthApiResponse> AuthRepository::login(AuthApiRequest request)
{
    const HttpResponse response = co_await service<ApiClient>().httpClient().post(kLoginPath, request.toJson());
    co_return AuthApiResponse::fromJson(response.data);
}

QCoro::Task<void> AuthRepository::registerUser(RegisterApiRequest request)
{
    co_await service<ApiClient>().httpClient().post(kRegisterPath, request.toJson());
}

QCoro::Task<void> AuthRepository::sendPasswordReset(SendPasswordResetApiRequest request)
{
    co_await service<ApiClient>().httpClient().post(kForgotPasswordPath, request.toJson());
}

QCoro::Task<void> AuthRepository::resetPassword(ResetPasswordApiRequest request)
{
    co_await service<ApiClient>().httpClient().post(kResetPasswordPath, request.toJson());
}
