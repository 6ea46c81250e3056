// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

/// Where the application keeps its own files on disk.
namespace AppFolders {

/// The application's data folder (the platform's application data location,
/// never the user's Documents): the translation cache, downloaded firmware and
/// crash reports live below it. Created when missing and kept readable by its
/// owner only (0700). Throws std::runtime_error when the platform names none.
QString dataFolder();

} // namespace AppFolders
