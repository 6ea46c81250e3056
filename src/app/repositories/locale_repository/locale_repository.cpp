// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "repositories/locale_repository/locale_repository.h"

#include "core/di/service_container.h"
#include "core/network/api_client.h"
#include "core/utils/json_reader.h"
#include "core/utils/logging.h"

#include <QJsonArray>

// Asks the backend for its languages and filters the answer entry by entry, keeping its order. An
// element that is not an object fails the whole call, while one with an unusable code is only left
// out.
QCoro::Task<LocaleInfoList> LocaleApiRepository::findAll()
{
    auto get = service<ApiClient>().httpClient().get(QStringLiteral("/i18n/locales"));
    const HttpResponse response = co_await std::move(get);
    LocaleInfoList out;
    if (!response.data.isArray())
        co_return out;
    for (const QJsonValue &element : response.data.toArray()) {
        if (!element.isObject())
            throw JsonFormatError("LocaleInfo: a list element is not an object");
        LocaleInfo info = LocaleInfo::fromJson(element.toObject());
        // Tested before isValidCode, so an empty code is dropped silently and only a malformed one
        // logs a warning.
        if (info.code.isEmpty())
            continue;
        if (!LocaleInfo::isValidCode(info.code)) {
            qCWarning(lcCore) << "Dropped a language whose code is not a language tag";
            continue;
        }
        out.append(std::move(info));
    }
    co_return out;
}
