// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/locale_service.h"

#include "core/di/service_container.h"
#include "core/localization/languages.h"
#include "core/localization/translation_cache_service.h"
#include "core/localization/translations_loader.h"
#include "core/localization/translator.h"
#include "core/storage/preferences.h"
#include "core/utils/async.h"
#include "core/utils/json_reader.h"
#include "core/utils/logging.h"
#include "repositories/locale_repository/locale_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QVariantMap>

// Holds the list of languages on offer and replaces it as better sources answer: first the
// built-in codes, then the list kept in the preferences, then the backend's. Each replacement goes
// through setLocales, whose signal makes the connection set up in attachTranslator pass the new
// codes to the translator. initialize starts the refresh without waiting for it.
LocaleService::LocaleService(QObject *parent)
    : QObject(parent)
    , m_locales(builtIn())
{
}

LocaleInfoList LocaleService::builtIn()
{
    LocaleInfoList list;
    // The code also stands in for the display name, until a stored or fetched list brings real
    // ones. Only the fallback language is marked as default.
    for (const QString &code : Languages::builtIn())
        list.append({code, code, code == Languages::kFallback});
    return list;
}

void LocaleService::setLocales(LocaleInfoList locales)
{
    m_locales = std::move(locales);
    Q_EMIT localesChanged();
}

QCoro::Task<void> LocaleService::initialize()
{
    try {
        const QString stored = Preferences::open()->value(kPreferencesKey).toString();
        if (!stored.isEmpty()) {
            // Text that yields no languages leaves the built-in list in place, and an exception
            // while reading does the same.
            LocaleInfoList list = LocaleInfos::fromStoredText(stored.toUtf8());
            if (!list.isEmpty())
                setLocales(std::move(list));
        }
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "Failed to load locales from prefs:" << e.what();
    }
    fireAndForget(refreshLocales());
    co_return;
}

QCoro::Task<void> LocaleService::refreshLocales()
{
    // The service may be destroyed while the request is under way. The QPointer then turns null,
    // so members are touched after the wait only once it has been checked.
    QPointer<LocaleService> self(this);
    try {
        LocaleInfoList list = co_await LocaleRepository::api()->findAll();
        if (!self || list.isEmpty())
            co_return;
        OrderedJsonArray stored;
        // The text to store is built before the list is moved into setLocales, because the
        // moved-from list can no longer be relied on.
        for (const LocaleInfo &info : list)
            stored.append(info.toJson());
        self->setLocales(std::move(list));
        Preferences::open()->setValue(kPreferencesKey, QString::fromUtf8(stored.toJson()));
    } catch (const std::exception &e) {
        qCWarning(lcCore).noquote() << "Failed to refresh locales:" << e.what();
    }
    if (self)
        Q_EMIT self->refreshEnded();
}

QCoro::Task<LocaleInfoList> LocaleService::cachedLocales()
{
    QPointer<LocaleService> self(this);
    const QStringList cached = co_await service<TranslationCacheService>().cachedLocales();
    LocaleInfoList out;
    if (!self)
        co_return out;
    // Walks the known languages rather than the cached codes, so their order is kept and cached
    // codes that are not on offer drop out. With en, de, it known and it, en cached, the result is
    // en, it.
    for (const LocaleInfo &info : self->m_locales) {
        if (cached.contains(info.code))
            out.append(info);
    }
    co_return out;
}

QVariantList LocaleService::localesForQml() const
{
    QVariantList out;
    // QML sees each map as an object, so these keys are the property names it has to use.
    for (const LocaleInfo &info : m_locales)
        out.append(QVariantMap{{QStringLiteral("code"), info.code},
                               {QStringLiteral("name"), info.name},
                               {QStringLiteral("isDefault"), info.isDefault}});
    return out;
}

void attachTranslator(Translator &translator, LocaleService &locales, TranslationCacheService &cache)
{
    // Holds the service by reference. The connection below that keeps a copy of this function ends
    // when either the service or the translator is destroyed, so it does not run on a dead object.
    auto codes = [&locales] {
        QStringList out;
        for (const LocaleInfo &info : locales.locales())
            out.append(info.code);
        return out;
    };
    translator.setLoader([](QString locale) -> QCoro::Task<QJsonObject> {
        TranslationsLoader loader;
        co_return co_await loader.load(TranslationsLoader::kPackagedFolder, std::move(locale));
    });
    // The connection below reports only later changes, so the current codes are handed over once
    // here.
    translator.setSupportedLocales(codes());
    QObject::connect(&locales, &LocaleService::localesChanged, &translator,
                     [&translator, codes] { translator.setSupportedLocales(codes()); });
    // When the cache reports a new version, the translator loads its texts again, in the
    // background.
    QObject::connect(&cache, &TranslationCacheService::versionChanged, &translator,
                     [&translator] { fireAndForget(translator.reload()); });
}
