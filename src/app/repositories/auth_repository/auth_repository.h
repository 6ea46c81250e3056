// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/api/auth_api_models.h"

#include <QCoro/QCoroTask>
#include <QStringList>

/// The account calls of the sign-in, registration and password screens, on
/// the shared client.
class AuthRepository {
public:
    static inline const QString kLoginPath = QStringLiteral("/auth/local");
    static inline const QString kRegisterPath = QStringLiteral("/auth/local/register");
    static inline const QString kForgotPasswordPath = QStringLiteral("/auth/forgot-password");
    static inline const QString kResetPasswordPath = QStringLiteral("/auth/reset-password");

    /// Paths whose failures are the caller's own (a wrong password is not an
    /// expired session): the token refresh never handles them.
    static QStringList unauthenticatedPaths()
    {
        return {kLoginPath, kRegisterPath, kForgotPasswordPath, kResetPasswordPath};
    }

    static QCoro::Task<AuthApiResponse> login(AuthApiRequest request);
    static QCoro::Task<void> registerUser(RegisterApiRequest request);
    static QCoro::Task<void> sendPasswordReset(SendPasswordResetApiRequest request);
    static QCoro::Task<void> resetPassword(ResetPasswordApiRequest request);
};
