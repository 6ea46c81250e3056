#include "repositories/firmware_repository/firmware_repository.h"

#include "models/api/requests/firmware_api_requests.h"
#include "repositories/firmware_repository/firmware_paths.h"
#include "repositories/repository_support.h"

#include <QDir>
#include <QFileInfo>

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

QCoro::Task<QString> FirmwareOnlineRepository::download(QString path, HttpClient::ProgressCallback onProgress)
{
    const QString target = FirmwarePaths::resolve(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    co_await http().download(QStringLiteral("/firmware/download"), target, query(QStringLiteral("path"), path), {},
                             std::move(onProgress));
    co_return FirmwarePaths::relativeToDocuments(path);
}
