#pragma once

#include <QString>

#include <optional>

/// Where downloaded firmware lives: the folder "firmware" of the
/// application's documents folder, and the check that keeps every backend
/// path inside it.
namespace FirmwarePaths {

/// The application's documents folder: its data folder (AppFolders).
QString documentsFolder();
/// Tests put the documents folder elsewhere; none restores the default.
void setDocumentsFolder(std::optional<QString> folder);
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
