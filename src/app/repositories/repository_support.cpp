// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/repository_support.h"

#include "core/exceptions/custom_exception.h"
#include "core/exceptions/http_client_error.h"
#include "core/utils/error_utils.h"
#include "core/utils/json_reader.h"

#include <QUrl>

#include <stdexcept>

namespace RepositorySupport {

// The check runs before any path is built, so for a refused id the caller gets the exception
// instead of a path. Other ids are encoded, not refused: "a/b" under "/remotes" gives
// "/remotes/a%2Fb".
QString withId(const QString &prefix, const QString &id)
{
    // "." and ".." stay as they are under percent-encoding (and "%2E" means
    // the same): the network layer would resolve them away and the request
    // would reach the list endpoint or the root. An empty id names the list.
    if (id.isEmpty() || id == QStringLiteral(".") || id == QStringLiteral(".."))
        throw std::invalid_argument("An id must be one path segment, not \"" + id.toStdString() + "\", for "
                                    + prefix.toStdString());
    // The encoded bytes are plain ASCII, since non-ASCII characters become UTF-8 escapes, so
    // reading them as Latin-1 loses nothing.
    return prefix + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QUrlQuery query(const FindAllRequest &request)
{
    QUrlQuery q;
    q.setQuery(request.toQuery());
    return q;
}

// QUrlQuery expects keys and values that are already percent-encoded, so the raw pair is first
// rendered by FindAllRequest::renderQuery and only then parsed.
QUrlQuery query(const QString &key, const QString &value)
{
    QueryParameters parameters;
    parameters.emplace_back(key, value);
    QUrlQuery q;
    q.setQuery(FindAllRequest::renderQuery(parameters));
    return q;
}

QJsonObject object(const QJsonValue &body, const QString &what)
{
    // Without this check QJsonValue::toObject would turn a null, a text or an array into an empty
    // object, and a wrong answer would pass for a record without fields.
    if (!body.isObject())
        throw JsonFormatError(("The answer for " + what + " is not a JSON object").toStdString());
    return body.toObject();
}

// An empty array is a valid answer and is returned as it is; only a body of another type throws.
QJsonArray array(const QJsonValue &body, const QString &what)
{
    if (!body.isArray())
        throw JsonFormatError(("The answer for " + what + " is not a JSON array").toStdString());
    return body.toArray();
}

std::optional<QString> searchFilter(const FindAllRequest &request)
{
    const std::optional<FilterValue> value = request.filter(QStringLiteral("search"));
    if (!value)
        return std::nullopt;
    // An empty text is still returned as a present filter, so callers must tell "" from none
    // themselves.
    if (const auto *text = std::get_if<QString>(&*value))
        return *text;
    throw std::invalid_argument("The filter search must be a text");
}

bool boolFilter(const FindAllRequest &request, const QString &key)
{
    const std::optional<FilterValue> value = request.filter(key);
    if (!value)
        return false;
    // Nothing is converted: the text "true" or the number 1 ends in the exception below.
    if (const auto *flag = std::get_if<bool>(&*value))
        return *flag;
    throw std::invalid_argument(("The filter " + key + " must be a boolean").toStdString());
}

QVariantMap daoFilters(const FindAllRequest &request)
{
    QVariantMap out;
    if (!request.filters())
        return out;
    // Each value is unwrapped to the plain type a QVariant can hold, a time to its inner value. A
    // value of none of these four kinds is skipped without an error.
    for (const auto &[key, value] : *request.filters()) {
        if (const auto *text = std::get_if<QString>(&value))
            out.insert(key, *text);
        else if (const auto *number = std::get_if<qint64>(&value))
            out.insert(key, *number);
        else if (const auto *flag = std::get_if<bool>(&value))
            out.insert(key, *flag);
        else if (const auto *time = std::get_if<UtcDateTime>(&value))
            out.insert(key, time->value);
    }
    return out;
}

int page(const FindAllRequest &request)
{
    // Negative offsets all become -1: -5 gives -1, while 0 and 3 stay 0 and 3.
    return request.offset() < 0 ? -1 : static_cast<int>(request.offset());
}

// Taking an exception_ptr lets a coroutine keep the failure in its catch block and describe it
// afterwards, where it may co_await again.
QString describeFailure(std::exception_ptr error)
{
    return ErrorUtils::textOf(std::move(error), ErrorUtils::FailureText::debug);
}

} // namespace RepositorySupport
