/*
 * Sends user requests through the shared HTTP client, checking that a fetched record is a JSON
 * object before parsing it.
 */
#include "repositories/user_repository/user_online_repository.h"

#include "core/di/service_container.h"
#include "core/network/api_client.h"
#include "core/utils/json_reader.h"

#include <QUrl>

QCoro::Task<UserApiDTO> UserOnlineRepository::findOne(QString documentId)
{
    // Encoding also escapes "/", so the id "a/b" stays one path segment: "/users/a%2Fb".
    const QString path = QStringLiteral("/users/") + QString::fromUtf8(QUrl::toPercentEncoding(documentId));
    auto get = service<ApiClient>().httpClient().get(path);
    const HttpResponse response = co_await std::move(get);
    if (!response.data.isObject())
        throw JsonFormatError("UserApiDTO: the answer is not an object");
    co_return UserApiDTO::fromJson(response.data.toObject());
}

QCoro::Task<void> UserOnlineRepository::deleteMe()
{
    auto del = service<ApiClient>().httpClient().del(QStringLiteral("/users/me"));
    co_await std::move(del);
}
