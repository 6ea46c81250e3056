// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/app_database.h"
#include "core/di/service_container.h"
#include "core/network/api_client.h"
#include "models/requests/find_all.h"
#include "models/responses/find_all.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrlQuery>
#include <QVariantMap>

#include <exception>
#include <optional>

// Shared by the repositories: the container's HTTP client and database, the
// request path and query, and the answer and filter checks.
namespace RepositorySupport {

/// The shared client, looked up at every call (sign-in changes its headers).
inline HttpClient &http()
{
    return service<ApiClient>().httpClient();
}

inline AppDatabase &db()
{
    return service<AppDatabase>();
}

/// The version of the local rows as of now: an upload takes it before it
/// issues the read of what it sends, and clears upload marks only of rows
/// still at that version (LocalEdits).
inline LocalEdits::Stamp localVersion()
{
    return db().localEdits().now();
}

/// `prefix` + "/" + the id percent-encoded as one path segment ("/", "?"
/// and "%" inside an id cannot change the request's path or add a query).
/// Throws std::invalid_argument, before anything is sent, for an empty id
/// and for the dot segments "." and "..".
QString withId(const QString &prefix, const QString &id);

/// The URL query of a page request.
QUrlQuery query(const FindAllRequest &request);
/// A query of one text parameter (sent also when the text is empty).
QUrlQuery query(const QString &key, const QString &value);

/// The answer body as an object; JsonFormatError naming `what` otherwise.
QJsonObject object(const QJsonValue &body, const QString &what);
/// The answer body as an array; JsonFormatError naming `what` otherwise.
QJsonArray array(const QJsonValue &body, const QString &what);

/// The filter "search": a text, or none when absent or null. Another kind of
/// value throws std::invalid_argument.
std::optional<QString> searchFilter(const FindAllRequest &request);
/// A boolean filter, false when absent or null; another kind throws.
bool boolFilter(const FindAllRequest &request, const QString &key);
/// The filters as the data access objects take them (null ones left out).
QVariantMap daoFilters(const FindAllRequest &request);
/// The local page index: the request's offset, -1 for every row.
int page(const FindAllRequest &request);

/// The text of a failure for the log and for the errors that wrap it.
QString describeFailure(std::exception_ptr error);

} // namespace RepositorySupport
