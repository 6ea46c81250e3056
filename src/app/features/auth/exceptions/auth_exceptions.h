// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

/// The backend refused the e-mail and password of a sign-in.
ORV_DECLARE_CUSTOM_EXCEPTION(LoginInvalidCredentials, "failures.login_invalid_credentials", true)
/// A registration with an e-mail address that already has an account.
ORV_DECLARE_CUSTOM_EXCEPTION(UserAlreadyExists, "failures.user_already_exists", true)
/// A password-reset link without its one-time code.
ORV_DECLARE_CUSTOM_EXCEPTION(InvalidResetLinkFailure, "features.auth.presentation.screens.reset_password.invalid_link",
                             true)
/// The backend refused the one-time code of a password-reset link: it was
/// used already or has expired.
ORV_DECLARE_CUSTOM_EXCEPTION(ExpiredResetLinkFailure, "features.auth.presentation.screens.reset_password.expired_link",
                             true)
