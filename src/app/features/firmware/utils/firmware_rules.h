// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/entities/file_system_entry.h"

#include <QString>
#include <QStringList>

#include <optional>

/// The decisions of the firmware screens, in one place so each is tested by
/// itself: whether a file is downloaded or installed, where a tap leads, the
/// breadcrumb of a folder and the progress texts.
namespace FirmwareRules {

/// A file whose entry carries the id of its local record.
[[nodiscard]] bool isDownloaded(const FileSystemEntry &entry);

/// The name a board holds once this file is uploaded: the first 16
/// characters of its display name, as the board stores them (what the upload
/// writes to the board). Empty for a directory.
[[nodiscard]] QString boardNameOf(const FileSystemEntry &entry);

/// The browser's test: a downloaded file is installed when the board's name
/// (last read) contains, anywhere in it, the first 16 characters of the
/// file's display name. No name, an empty name, or an empty file key: not installed.
[[nodiscard]] bool isInstalled(const FileSystemEntry &entry, const std::optional<QString> &boardName);

/// The download screen's test: the board's name starts with the first 16
/// characters of the file's display name.
[[nodiscard]] bool matchesBoard(const FileSystemEntry &entry, const std::optional<QString> &boardName);

/// How a file stands to the model of the board it would be uploaded to.
enum class ModelFit {
    sameModel,  // the board runs firmware of the file's model
    otherModel, // the board runs firmware of another model
    unknown,    // the board's name is not known (not read, or cleared)
};
/// The model part of a file, by the browser's rule for the board's name: the
/// file's name as the board would hold it (boardNameOf), up to its version
/// marker ("_V" or "_v" and a digit): "DUO" for DUO_V1_6.hex. The board runs
/// that model when its name holds the model part followed by a version marker
/// (DUO_V1_5, X_DUO_V1_5), or, for a file without a version marker, when it
/// holds the file's whole name, as isInstalled() asks.
[[nodiscard]] ModelFit modelFit(const FileSystemEntry &entry, const std::optional<QString> &boardName);

/// Where a tap on an entry of the browser leads.
enum class EntryRoute {
    subList,  // a folder: its own list
    download, // a file not downloaded yet
    upload,   // a downloaded file the board does not run
    detail,   // a downloaded file the board runs
};
[[nodiscard]] EntryRoute routeFor(const FileSystemEntry &entry, const std::optional<QString> &boardName);
/// The browser lists again when it comes back from this route (the file or
/// the board changed meanwhile).
[[nodiscard]] bool reloadsOnReturn(EntryRoute route);
/// The route's name ("FirmwareSubListRoute", ...).
[[nodiscard]] QString routeName(EntryRoute route);

/// "Firmware", then the segments of `dir`.
[[nodiscard]] QStringList breadcrumb(const QString &dir);

/// round(done / total * 100), half away from zero, within 0-100; nothing
/// when the total is not known (not positive).
[[nodiscard]] std::optional<int> percent(qint64 done, qint64 total);
/// "42%".
[[nodiscard]] QString percentText(int percent);

} // namespace FirmwareRules
