#include "repositories/firmware_repository/firmware_repository.h"

#include "core/exceptions/custom_exception.h"
#include "repositories/firmware_repository/firmware_codec.h"
#include "models/api/requests/firmware_api_requests.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "repositories/repository_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

/// Throws FirmwareDownloadFailure unless `file` holds a whole Intel HEX text,
/// every record checked and the end-of-file record last.
void checkIntelHex(const QString &file, const QString &path)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw FirmwareDownloadFailure(QStringLiteral("The downloaded firmware ") + path + QStringLiteral(" cannot be read"));
    const auto refused = [&path](const std::exception &e) {
        return FirmwareDownloadFailure(QStringLiteral("The downloaded firmware ") + path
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

} // namespace

QCoro::Task<QString> FirmwareOnlineRepository::download(QString path, HttpClient::ProgressCallback onProgress)
{
    const QString target = FirmwarePaths::resolve(path);
    const QString folder = QFileInfo(target).absolutePath();
    QDir().mkpath(folder);
    // The body goes to a hidden name beside the target and takes the
    // target's name only once it is known whole and a valid firmware; the
    // hidden file is removed on every other way out.
    QTemporaryFile partial(folder + QStringLiteral("/.download-XXXXXX"));
    if (!partial.open())
        throw FirmwareDownloadFailure(QStringLiteral("The firmware folder cannot be written: ") + partial.errorString());
    partial.close();
    const QString partialName = partial.fileName();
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
