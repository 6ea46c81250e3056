// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSettings>

#include <memory>

/// The application's preferences store (plain, non-secret settings such as
/// the chosen language), always under the application's own name.
namespace Preferences {
/// The store; its file and folder are the user's alone (0600 and 0700, like
/// the data folder): the file holds a digest of the account's e-mail.
std::unique_ptr<QSettings> open();
} // namespace Preferences
