// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/rescue_ledger.h"

#include "core/exceptions/custom_exception.h"
#include "core/utils/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Keeps the list of rescued database files as a JSON array in a file beside the database, so that
// it outlasts the process. Saving drops the settled records, turns the rest into JSON objects and
// swaps the new text in by a rename, or removes the file when no record is left. Loading reads the
// array back and skips entries whose name is not a plain one in the database's folder or whose
// file is not there. Write and remove failures are thrown by kind, while an unreadable ledger is
// only logged.
const QString kFile = QStringLiteral("file");
const QString kState = QStringLiteral("state");
const QString kRead = QStringLiteral("read");
const QString kUnsentKept = QStringLiteral("unsentKept");
const QString kHeldApart = QStringLiteral("heldApart");
const QString kNoticeShown = QStringLiteral("noticeShown");
const QString kHeldForNextSignIn = QStringLiteral("heldForNextSignIn");
const QString kCarriedUsers = QStringLiteral("carriedUsers");

QString readName(DamagedFileReport::Read read)
{
    switch (read) {
    case DamagedFileReport::Read::Whole:
        return QStringLiteral("whole");
    case DamagedFileReport::Read::Partly:
        return QStringLiteral("partly");
    case DamagedFileReport::Read::Nothing:
        break;
    }
    return QStringLiteral("nothing");
}

// The reverse of readName(). A missing or unknown name reads as Nothing, so a record never claims
// more was read than its text says.
DamagedFileReport::Read readOf(const QString &name)
{
    if (name == QLatin1String("whole"))
        return DamagedFileReport::Read::Whole;
    if (name == QLatin1String("partly"))
        return DamagedFileReport::Read::Partly;
    return DamagedFileReport::Read::Nothing;
}

/// The failure of a file operation on `path` that failed with `error`.
[[noreturn]] void raiseFileError(int error, const QString &what, const QString &path)
{
    const QString text = QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
    // Sorts the error by what has to change before a retry can work: space for ENOSPC and EDQUOT,
    // permission for EACCES, EPERM and EROFS. Other codes count as I/O failures.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        throw StorageFullFailure(text);
    case EACCES:
    case EPERM:
    case EROFS:
        throw StorageNotWritableFailure(text);
    default:
        throw StorageIoFailure(text);
    }
}

/// Writes `bytes` to `path` so that the path holds either its old content or
/// all of `bytes`, whatever stops the program or the computer meanwhile.
void writeAtomically(const QString &path, const QByteArray &bytes)
{
    // The temporary file lies in the same folder as the target, because rename() cannot move a
    // file across file systems.
    const QString temporary = path + QStringLiteral(".new");
    const QByteArray name = QFile::encodeName(temporary);
    // O_TRUNC empties a ".new" file left by an interrupted write, and mode 0600 lets only the
    // owner read a newly created one.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        raiseFileError(errno, QStringLiteral("Cannot create"), temporary);
    qint64 written = 0;
    // write() may take fewer bytes than asked: if 100 of 300 are taken, the next turn starts at
    // offset 100 and asks for 200.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The code is saved before close() and unlink(), which can overwrite errno. A return
            // of 0 sets no errno, so EIO stands in for it.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(name.constData());
            raiseFileError(error, QStringLiteral("Cannot write"), temporary);
        }
        written += n;
    }
    // The bytes must reach the disk before the rename; otherwise a power cut could leave the final
    // name on incomplete content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        raiseFileError(error, QStringLiteral("Cannot write"), temporary);
    }
    if (::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        raiseFileError(error, QStringLiteral("Cannot replace"), path);
    }
    // The rename changes the folder's entry, which the fsync() of the file itself does not cover.
    RescueLedger::syncFolderOf(path);
}

QJsonObject toJson(const RescueRecord &record)
{
    QJsonObject out{{kFile, record.file},
                    {kState, record.state == RescueRecord::State::Carried ? QStringLiteral("carried")
                                                                           : QStringLiteral("pending")}};
    // A pending record holds only its file name and state, as the results below exist only once
    // the carry is done.
    if (record.state == RescueRecord::State::Carried) {
        out.insert(kRead, readName(record.report.read));
        out.insert(kUnsentKept, record.report.unsentKept);
        out.insert(kHeldApart, record.report.heldApart);
        out.insert(kNoticeShown, record.noticeShown);
        // The key is left out when there is no value, and load() goes by its presence. Ids are
        // stored as doubles, which are exact up to 2^53.
        if (record.heldForNextSignIn)
            out.insert(kHeldForNextSignIn, double(*record.heldForNextSignIn));
        QJsonArray users;
        for (const qint64 id : record.carriedUsers)
            users.append(double(id));
        out.insert(kCarriedUsers, users);
    }
    return out;
}

} // namespace

namespace RescueLedger {

QString pathFor(const QString &databasePath)
{
    // For "/data/app.db" this gives "/data/app.db.rescue".
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".rescue");
}

// Does not throw for a missing, unopenable or malformed ledger: each gives an empty list, and the
// last two also log a warning.
std::vector<RescueRecord> load(const QString &databasePath)
{
    std::vector<RescueRecord> out;
    QFile file(pathFor(databasePath));
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDb).noquote() << QStringLiteral("The rescue ledger %1 cannot be read: %2").arg(file.fileName(), file.errorString());
        return out;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(lcDb).noquote() << QStringLiteral("The rescue ledger %1 is not readable").arg(file.fileName());
        return out;
    }
    const QDir folder = QFileInfo(databasePath).absoluteDir();
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        RescueRecord record;
        record.file = object.value(kFile).toString();
        // A bare name in this folder only.
        if (record.file.isEmpty() || record.file.contains(QLatin1Char('/')) || record.file.startsWith(QLatin1Char('.')))
            continue;
        const QFileInfo kept(folder.filePath(record.file));
        // exists() follows links and is false for a dangling one, so isSymLink() keeps that entry.
        if (!kept.exists() && !kept.isSymLink())
            continue; // set down before a rename that never happened
        // The ledger stores the bare name only, so the full path follows the database's present
        // folder.
        record.report.keptAt = kept.absoluteFilePath();
        if (object.value(kState).toString() == QLatin1String("carried")) {
            record.state = RescueRecord::State::Carried;
            record.report.read = readOf(object.value(kRead).toString());
            record.report.unsentKept = object.value(kUnsentKept).toInt();
            record.report.heldApart = object.value(kHeldApart).toInt();
            record.noticeShown = object.value(kNoticeShown).toBool();
            if (object.contains(kHeldForNextSignIn))
                record.heldForNextSignIn = qint64(object.value(kHeldForNextSignIn).toDouble());
            record.report.heldForNextSignIn = record.heldForNextSignIn.has_value();
            for (const QJsonValue &id : object.value(kCarriedUsers).toArray())
                record.carriedUsers << qint64(id.toDouble());
        }
        out.push_back(std::move(record));
    }
    return out;
}

void save(const QString &databasePath, const std::vector<RescueRecord> &records)
{
    const QString path = pathFor(databasePath);
    QJsonArray array;
    for (const RescueRecord &record : records)
        if (!record.settled())
            array.append(toJson(record));
    // A file that is already gone (ENOENT) counts as removed, so saving an empty list twice
    // succeeds.
    if (array.isEmpty()) {
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            raiseFileError(errno, QStringLiteral("Cannot remove"), path);
        syncFolderOf(path);
        return;
    }
    writeAtomically(path, QJsonDocument(array).toJson(QJsonDocument::Indented));
}

void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // Failures here are not reported: the rename or removal has already taken effect, and only its
    // durability after a power cut depends on this step.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace RescueLedger
