// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/firmware/utils/firmware_rules.h"

#include "navigation/route_table.h"
#include "repositories/firmware_repository/firmware_codec.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace FirmwareRules {

// The id alone decides here; nothing checks that the file is still on disk.
bool isDownloaded(const FileSystemEntry &entry)
{
    return entry.type() == FileSystemEntryType::file && entry.id().has_value();
}

QString boardNameOf(const FileSystemEntry &entry)
{
    if (entry.type() != FileSystemEntryType::file)
        return {};
    // The same cut and the same character rules as the name the upload
    // writes, so that a file's name compares with what the board reads back.
    return FirmwareCodec::firmwareNameOfFile(entry.path());
}

// Unlike matchesBoard(), this needs a local record and accepts the key at any position: with the
// board at "X_DUO_V1_5", a downloaded file with key "DUO_V1_5" is installed here but does not
// match there.
bool isInstalled(const FileSystemEntry &entry, const std::optional<QString> &boardName)
{
    if (!isDownloaded(entry) || !boardName || boardName->isEmpty())
        return false;
    const QString key = boardNameOf(entry);
    // The empty check has to stay: contains() and startsWith() are true for an empty string, so a
    // directory or nameless file would otherwise match every board.
    return !key.isEmpty() && boardName->contains(key);
}

bool matchesBoard(const FileSystemEntry &entry, const std::optional<QString> &boardName)
{
    if (!boardName || boardName->isEmpty())
        return false;
    const QString key = boardNameOf(entry);
    return !key.isEmpty() && boardName->startsWith(key);
}

ModelFit modelFit(const FileSystemEntry &entry, const std::optional<QString> &boardName)
{
    if (!boardName || boardName->isEmpty())
        return ModelFit::unknown;
    static const QRegularExpression versionMarker(QStringLiteral("_[Vv][0-9]"));
    const QString key = boardNameOf(entry);
    const qsizetype marker = key.indexOf(versionMarker);
    // A name that starts with its marker has no model part; the pattern built below would then be
    // the bare marker and fit any versioned board name.
    if (key.isEmpty() || marker == 0)
        return ModelFit::otherModel;
    // indexOf() gives -1 without a marker, which also happens when the marker lies beyond the part
    // of the name that boardNameOf() keeps.
    if (marker < 0)
        return boardName->contains(key) ? ModelFit::sameModel : ModelFit::otherModel;
    // Escaping keeps characters such as "." or "+" in the model literal: key "A.B_V2" has its
    // marker at 3 and fits "A.B_v1", but not "AXB_V1".
    const QRegularExpression sameModel(QRegularExpression::escape(key.left(marker)) + versionMarker.pattern());
    return boardName->contains(sameModel) ? ModelFit::sameModel : ModelFit::otherModel;
}

EntryRoute routeFor(const FileSystemEntry &entry, const std::optional<QString> &boardName)
{
    // Directories go first, because isDownloaded() is false for them too and they would end up on
    // the download route.
    if (entry.type() == FileSystemEntryType::directory)
        return EntryRoute::subList;
    if (!isDownloaded(entry))
        return EntryRoute::download;
    return isInstalled(entry, boardName) ? EntryRoute::detail : EntryRoute::upload;
}

bool reloadsOnReturn(EntryRoute route)
{
    return route == EntryRoute::download || route == EntryRoute::upload;
}

QString routeName(EntryRoute route)
{
    switch (route) {
    case EntryRoute::subList:
        return Routes::FirmwareSubListRoute;
    case EntryRoute::download:
        return Routes::FirmwareDownloadRoute;
    case EntryRoute::upload:
        return Routes::FirmwareUploadRoute;
    case EntryRoute::detail:
        return Routes::FirmwareDetailRoute;
    }
    // Reached only with a value outside the enumerators, as each of them returns above.
    return {};
}

QStringList breadcrumb(const QString &dir)
{
    // Skipping empty parts drops leading, trailing and doubled slashes: "a//b/" gives Firmware, a,
    // b, and an empty path gives Firmware alone.
    return QStringList{QStringLiteral("Firmware")} + dir.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

std::optional<int> percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return std::nullopt;
    // Rounding can show 100 before the end: 997 of 1000 is 99.7 and becomes 100.
    const long rounded = std::lround(double(done) / double(total) * 100.0);
    // The clamp covers counts outside the total: 150 of 100 stays 100, a negative count gives 0.
    return int(std::clamp<long>(rounded, 0, 100));
}

QString percentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

} // namespace FirmwareRules
