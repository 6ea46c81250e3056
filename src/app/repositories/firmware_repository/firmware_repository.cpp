// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/firmware_repository/firmware_repository.h"

#include "core/exceptions/custom_exception.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "models/api/requests/firmware_api_requests.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "repositories/repository_support.h"
#include "core/utils/logging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <filesystem>

using namespace RepositorySupport;

QCoro::Task<std::vector<FileSystemEntryApiDTO>> FirmwareOnlineRepository::findAll(QString path)
{
    const HttpResponse response = co_await http().get(QStringLiteral("/firmware"), query(QStringLiteral("path"), path));
    co_return FileSystemEntryApiDTO::listFromJson(object(response.data, QStringLiteral("firmware listing")));
}

QCoro::Task<CheckFirmwareApiResponse> FirmwareOnlineRepository::check(QStringList paths)
{
    // Built outside the co_await: g++ 12 destroys a braced temporary of an
    // awaited expression twice.
    CheckFirmwareApiRequest request;
    request.paths = std::move(paths);
    const OrderedJsonObject body = request.toJson();
    const HttpResponse response = co_await http().post(QStringLiteral("/firmware/check"), body);
    co_return CheckFirmwareApiResponse::fromResponseBody(object(response.data, QStringLiteral("firmware check")));
}

namespace {

/// Throws DamagedFirmwareFileFailure unless `file` holds a whole Intel HEX
/// text, every record checked and the end-of-file record last
/// (FirmwareDownloadFailure when it cannot be read back at all).
void checkIntelHex(const QString &file, const QString &path)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw FirmwareDownloadFailure(QStringLiteral("The downloaded firmware ") + path + QStringLiteral(" cannot be read"));
    const auto refused = [&path](const std::exception &e) {
        return DamagedFirmwareFileFailure(QStringLiteral("The downloaded firmware ") + path
                                          + QStringLiteral(" is not a whole Intel HEX file: ") + QString::fromUtf8(e.what()));
    };
    try {
        (void)FirmwareCodec::parseFirmwareText(in.readAll());
    } catch (const FirmwareFormatError &e) {
        throw e.toldIn(refused(e));
    } catch (const std::exception &e) {
        throw refused(e);
    }
}

const QString kPartPrefix = QStringLiteral(".download-");

/// The part files of the downloads running now in this process, by their
/// canonical paths.
QSet<QString> &partsInUse()
{
    static QSet<QString> parts;
    return parts;
}

/// Holds a part file's name in partsInUse() for as long as its download runs.
class PartInUse {
public:
    explicit PartInUse(const QString &name)
        : m_name(QFileInfo(name).canonicalFilePath())
    {
        partsInUse().insert(m_name);
    }
    ~PartInUse() { partsInUse().remove(m_name); }
    PartInUse(const PartInUse &) = delete;
    PartInUse &operator=(const PartInUse &) = delete;

private:
    QString m_name;
};

/// The part file a file of a download belongs to: the part itself
/// (".download-XXXXXX"), or the file the HTTP client writes the body to
/// before it takes the part's name (".download-XXXXXX.YYYYYY", made where
/// the system cannot make a file without a name).
QString partOwning(const QString &file)
{
    static const qsizetype partLength = kPartPrefix.size() + 6;
    const QString name = QFileInfo(file).fileName();
    if (name.size() == partLength)
        return file;
    return file.left(file.size() - (name.size() - partLength));
}

/// Removes the files that downloads cut short left behind (the program was
/// killed half-way): every part file below the firmware folder, and what the
/// HTTP client wrote beside it, but those of the downloads running now.
/// Links are not followed.
void sweepPartFiles()
{
    QDirIterator it(FirmwarePaths::firmwareFolder(),
                    {kPartPrefix + QStringLiteral("??????"), kPartPrefix + QStringLiteral("??????.??????")},
                    QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString part = it.next();
        if (partsInUse().contains(QFileInfo(partOwning(part)).canonicalFilePath()))
            continue;
        if (QFile::remove(part))
            qCInfo(lcData) << "Removed the part of a download cut short:" << it.fileName();
        else
            qCWarning(lcData) << "The part of a download cut short cannot be removed:" << it.fileName();
    }
}

} // namespace

QCoro::Task<QString> FirmwareOnlineRepository::download(QString path, HttpClient::ProgressCallback onProgress)
{
    const QString target = FirmwarePaths::resolve(path);
    const QString folder = QFileInfo(target).absolutePath();
    QDir().mkpath(folder);
    sweepPartFiles();
    // The body goes to a hidden name beside the target and takes the
    // target's name only once it is known whole and a valid firmware; the
    // hidden file is removed on every other way out.
    QTemporaryFile partial(folder + QLatin1Char('/') + kPartPrefix + QStringLiteral("XXXXXX"));
    if (!partial.open())
        throw FirmwareDownloadFailure(QStringLiteral("The firmware folder cannot be written: ") + partial.errorString());
    partial.close();
    const QString partialName = partial.fileName();
    const PartInUse inUse(partialName);
    auto downloading = http().download(QStringLiteral("/firmware/download"), partialName,
                                       query(QStringLiteral("path"), path), {}, std::move(onProgress));
    co_await std::move(downloading);
    checkIntelHex(partialName, path);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partialName).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error)
        throw FirmwareDownloadFailure(QStringLiteral("The downloaded firmware cannot be stored: ")
                                      + QString::fromStdString(error.message()));
    partial.setAutoRemove(false); // the name now belongs to nobody
    co_return FirmwarePaths::relativeToDocuments(path);
}
