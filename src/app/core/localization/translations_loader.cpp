// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/localization/translations_loader.h"

#include "core/di/service_container.h"
#include "core/localization/languages.h"
#include "core/localization/locale_info.h"
#include "core/localization/translation_cache_service.h"
#include "core/network/api_client.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

#include <QFile>
#include <QJsonDocument>
#include <QUrl>

#include <stdexcept>

// Gets the translations of one language from the cache, the backend or the packaged files, and
// keeps cached files up to date. load() starts refreshCached() in the background and then returns
// the first source that answers. Both fetch through fetchRemote(), which turns failures into an
// empty result, and both save what they fetched to the cache service. Only a refresh raises the
// cache version, and only for the language that was being loaded.
HttpClient &TranslationsLoader::httpClient()
{
    return service<ApiClient>().httpClient();
}

QCoro::Task<std::optional<QJsonObject>> TranslationsLoader::fetchRemote(QString code)
{
    // Checked before the request because the code becomes a segment of the URL path.
    if (!LocaleInfo::isValidCode(code)) {
        qCWarning(lcCore) << "Refused to fetch translations for a language code that is not a language tag";
        co_return std::nullopt;
    }
    try {
        HttpRequestOptions options;
        options.responseType = HttpResponseType::Json;
        options.sendTimeout = kSendTimeout;
        options.receiveTimeout = kReceiveTimeout;
        const QString path = QStringLiteral("/translations/") + QString::fromUtf8(QUrl::toPercentEncoding(code));
        auto get = httpClient().get(path, {}, options);
        const HttpResponse response = co_await std::move(get);
        // Thrown inside the try, so a wrong answer type ends in the general handler below and is
        // returned as none.
        if (!response.data.isObject())
            throw std::runtime_error("the translations answer is not a JSON object");
        // The object is returned as received; storing it is left to the caller.
        co_return response.data.toObject();
    } catch (const HttpClientError &e) {
        // Caught ahead of std::exception, its base class, because the kind is known only here.
        qCWarning(lcCore).noquote() << "Failed to load remote translations:"
                                    << HttpClientError::kindName(e.kind()) + QStringLiteral(" - ")
                + e.message().value_or(QStringLiteral("null"));
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "Unexpected error loading remote translations:" << e.what();
    }
    co_return std::nullopt;
}

namespace {
// A plain int without locking, so refreshes must start and end on one thread.
int g_runningRefreshes = 0;

/// Counts a refresh from its start to the end of its coroutine.
struct RunningRefresh {
    RunningRefresh() { ++g_runningRefreshes; }
    ~RunningRefresh() { --g_runningRefreshes; }
    // A copy would lower the count at its end without having raised it.
    RunningRefresh(const RunningRefresh &) = delete;
    RunningRefresh &operator=(const RunningRefresh &) = delete;
};
} // namespace

int TranslationsLoader::runningRefreshes()
{
    return g_runningRefreshes;
}

QCoro::Task<void> TranslationsLoader::refreshCached(QString loadingCode)
{
    // Lives in the coroutine frame, so the count stays raised while the refresh is suspended and
    // drops on a normal end and after an error alike.
    const RunningRefresh running;
    try {
        auto &cache = service<TranslationCacheService>();
        const QStringList codes = co_await cache.cachedLocales();
        for (const QString &code : codes) {
            // A language that cannot be fetched is skipped and keeps its cached file; the loop
            // goes on with the next one.
            const std::optional<QJsonObject> fetched = co_await fetchRemote(code);
            if (!fetched)
                continue;
            // Looked up again after the fetch, not held from before the suspension.
            auto &current = service<TranslationCacheService>();
            const std::optional<QJsonObject> cached = co_await current.loadTranslations(code);
            // Both sides are compared in the form the cache writes.
            if (cached && TranslationCacheService::encode(*cached) == TranslationCacheService::encode(*fetched))
                continue;
            // Reached when the content differs or the cached file cannot be read. A failed save
            // throws to the handler below, which ends the whole refresh; files saved earlier in
            // the loop stay.
            co_await current.saveTranslations(code, *fetched);
            // Comes after the save, so whoever reacts to the version finds the new file on disk.
            if (code == loadingCode)
                service<TranslationCacheService>().increaseVersion();
        }
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "Background translation refresh failed:" << e.what();
    }
}

QJsonObject TranslationsLoader::loadPackaged(const QString &folder, const QString &locale)
{
    QFile file(folder + QLatin1Char('/') + locale + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("No packaged translations for " + locale.toStdString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("The packaged translations for " + locale.toStdString() + " are not a JSON object");
    return doc.object();
}

QCoro::Task<QJsonObject> TranslationsLoader::load(QString packagedFolder, QString locale)
{
    // Started even when the cache answers below, so a cached language is shown at once and newer
    // text arrives through the version.
    fireAndForget(refreshCached(locale));

    if (const auto cached = co_await service<TranslationCacheService>().loadTranslations(locale))
        co_return *cached;

    if (const auto remote = co_await fetchRemote(locale)) {
        try {
            co_await service<TranslationCacheService>().saveTranslations(locale, *remote);
        } catch (const std::exception &e) {
            // Only logged: the fetched text is still good for this run, and the next load finds no
            // cache file and fetches again.
            qCWarning(lcCore).noquote() << "Failed to cache remote translations:" << e.what();
        }
        co_return *remote;
    }

    try {
        co_return loadPackaged(packagedFolder, locale);
    } catch (const std::exception &) {
        // The fallback would read this same file again, so the error goes to the caller.
        if (locale == Languages::kFallback)
            throw;
    }
    // With "en" neither cached, fetched nor packaged, the result is the packaged "it" file. If
    // that is missing too, this throws.
    co_return loadPackaged(packagedFolder, Languages::kFallback);
}
