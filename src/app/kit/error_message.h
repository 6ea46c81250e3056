// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exceptions/custom_exception.h"

#include <QString>

namespace ErrorUtils {

/// The text to show for `failure`: its translation key, or its debug form
/// while the debug switch of the settings is on. A missing failure reads as
/// UnknownFailure("Unknown error").
QString getErrorMessage(const CustomException *failure);

/// The reason told after that text (CustomException::detail), none while the
/// debug switch is on: the debug form already holds the whole message.
std::optional<CustomException::Detail> getErrorDetail(const CustomException *failure);

} // namespace ErrorUtils
