// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

/// Where downloaded firmware lives: the folder "firmware" of the
/// application's documents folder, and the check that keeps every backend
/// path inside it.
namespace FirmwarePaths {

/// A documents folder registered in the service container in place of the
/// application's (a test's temporary folder).
struct DocumentsFolder {
    QString path;
};

/// The application's documents folder: the container's DocumentsFolder when
/// one is registered, else the data folder (AppFolders).
QString documentsFolder();
/// documentsFolder()/firmware
QString firmwareFolder();

/// The absolute file of a backend firmware path ("a/b.hex", "/" between
/// segments). Throws FirmwareDownloadFailure for an empty or absolute path,
/// a NUL character, an empty, "." or ".." segment, a backslash, or a path
/// that leads (links followed) outside the firmware folder. Nothing is
/// created.
QString resolve(const QString &path);

/// "firmware" + the platform separator + `path`.
QString relativeToDocuments(const QString &path);

} // namespace FirmwarePaths
