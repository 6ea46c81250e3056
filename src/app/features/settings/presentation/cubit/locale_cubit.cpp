// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/settings/presentation/cubit/locale_cubit.h"

#include "core/di/service_container.h"
#include "core/localization/translation_cache_service.h"
#include "core/localization/translator.h"
#include "core/network/api_client.h"
#include "platform/connectivity/network_info.h"
#include "kit/screen_request.h"
#include "core/utils/error_utils.h"
#include "core/utils/json_reader.h"
#include "features/settings/exceptions/settings_exceptions.h"
#include "features/settings/utils/locale_flags.h"
#include "services/locale_service.h"

#include <QLocale>
#include <QUrl>
#include <QVariantMap>

// Lists the available languages and switches the application to a chosen one. onLoad fills the
// list from the locale service; onChosen fetches missing translations into the cache, has the
// translator load them and publishes the outcome. The current language comes from the translator
// and is also followed through its localeChanged signal, so a change made elsewhere shows up too.
// While a switch runs, `switchingCode` marks its row as disabled; `done` makes the cubit emit
// back().
QVariantList LocaleState::rows() const
{
    QVariantList out;
    for (const LocaleInfo &info : locales) {
        const bool switching = !switchingCode.isEmpty() && info.code == switchingCode;
        out.append(QVariantMap{{QStringLiteral("code"), info.code},
                               {QStringLiteral("name"), info.name},
                               {QStringLiteral("flag"), LocaleFlags::flagOf(info.code)},
                               {QStringLiteral("current"), info.code == currentCode},
                               {QStringLiteral("switching"), switching},
                               {QStringLiteral("enabled"), !switching}});
    }
    return out;
}

LocaleCubit::LocaleCubit(QObject *parent)
    : Cubit(LocaleState{}, parent)
{
    // A reload replaces one still running, so the newest request decides the list.
    on<LocalesRequested>(&LocaleCubit::onLoad, EventPolicy::restartable);
    // A choice made while another switch is being handled is dropped, not queued.
    on<LocaleChosen>(&LocaleCubit::onChosen, EventPolicy::droppable);
    reportChanges([this](const LocaleState &before, const LocaleState &now) {
        // Fires on the change to done, so later states that still carry the flag do not send the
        // user back again.
        if (now.done && !before.done)
            Q_EMIT back();
    });
    ServiceContainer &container = ServiceContainer::instance();
    // Without a registered LocaleService the cubit still works: onLoad then publishes an empty
    // list.
    if (container.isRegistered<LocaleService>()) {
        // A new list from the backend while the screen is open.
        connect(&container.get<LocaleService>(), &LocaleService::localesChanged, this, &LocaleCubit::load);
    }
    // Also publishes the first `currentCode`, through followCurrentLanguage.
    setTranslator(&Translator::instance());
}

QString LocaleCubit::currentLanguageOf(const Translator &translator)
{
    const QLocale locale(translator.locale());
    // For a tag Qt does not know, QLocale falls back to the C locale, so the part before the first
    // hyphen is used instead. A known tag such as "de-AT" gives "de".
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return translator.locale().section(QLatin1Char('-'), 0, 0).toLower();
    return QLocale::languageToCode(locale.language());
}

void LocaleCubit::setTranslator(Translator *translator)
{
    // The former translator is cut off first, so its signals no longer change the state. On the
    // first call there is no connection yet and this does nothing.
    disconnect(m_followLocale);
    m_translator = translator;
    if (translator)
        m_followLocale = connect(translator, &Translator::localeChanged, this, &LocaleCubit::followCurrentLanguage);
    followCurrentLanguage();
}

void LocaleCubit::followCurrentLanguage()
{
    // The signal can arrive after the cubit was closed, and setTranslator accepts null.
    if (isClosed() || !m_translator)
        return;
    // Starts from the present state, so a running switch keeps its `switchingCode`.
    LocaleState next = state();
    next.currentCode = currentLanguageOf(*m_translator);
    emitState(std::move(next));
}

namespace {
using ErrorUtils::attempt;

// Reduces "pt-BR" and "pt_BR" alike to "pt", so codes that differ in region or separator compare
// equal.
QString languageOf(const QString &code)
{
    return code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

/// GET "/translations/<code>" (one percent-encoded segment): the object.
QCoro::Task<QJsonObject> download(QString code)
{
    // Encoding keeps the code within one path segment: a slash in it becomes %2F.
    const QString path = QStringLiteral("/translations/") + QString::fromUtf8(QUrl::toPercentEncoding(code));
    auto get = service<ApiClient>().httpClient().get(path);
    const HttpResponse response = co_await std::move(get);
    // Checked before the caller saves anything, so an answer of another shape does not get into
    // the cache.
    if (!response.data.isObject())
        throw JsonFormatError("The translations answer is not a JSON object");
    co_return response.data.toObject();
}
} // namespace

QCoro::Task<void> LocaleCubit::onLoad(const LocalesRequested &, Emitter<LocaleState> &emit)
{
    NetworkInfo network; // lives while its check runs
    auto check = network.isOnline();
    const bool online = co_await std::move(check);
    if (emit.isDone())
        co_return;
    LocaleInfoList locales;
    ServiceContainer &container = ServiceContainer::instance();
    if (container.isRegistered<LocaleService>()) {
        // Online, the service's present list is taken without waiting; if it changes later,
        // localesChanged starts another load. Offline, the cached list is awaited.
        if (online) {
            locales = container.get<LocaleService>().locales();
        } else {
            auto cached = container.get<LocaleService>().cachedLocales();
            locales = co_await std::move(cached);
        }
    }
    // Repeated because reading the cached list may have suspended the coroutine again.
    if (emit.isDone())
        co_return;
    LocaleState next = emit.state();
    next.locales = std::move(locales);
    // Set for an empty list too, which tells it apart from a load still under way.
    next.loaded = true;
    emit(std::move(next));
}

QCoro::Task<void> LocaleCubit::onChosen(const LocaleChosen &event, Emitter<LocaleState> &emit)
{
    if (emit.isDone() || !emit.state().switchingCode.isEmpty())
        co_return;
    const QString code = event.code;
    // The current language needs no download or reload; choosing it just closes the screen through
    // `done`.
    if (code == emit.state().currentCode) {
        LocaleState done = emit.state();
        done.done = true;
        emit(std::move(done));
        co_return;
    }

    LocaleState switching = emit.state();
    switching.switchingCode = code;
    switching.status = ScreenStatus::Loading;
    emit(switching);

    // The work stops (without failing) once the screen is gone.
    const Emitter<LocaleState> *screen = &emit; // this frame outlives the work
    // The translator may be destroyed while the work is suspended. QPointer then turns null, which
    // is why it is tested again after each wait that precedes its use.
    QPointer<Translator> translator = event.translator;
    auto work = [code, translator, screen]() -> QCoro::Task<void> {
        // The code names a cache file and a request path: language codes only.
        if (!LocaleInfo::isValidCode(code))
            throw LocaleSwitchFailure(QStringLiteral("Not a language code"));
        auto isCached = service<TranslationCacheService>().isTranslationCached(code);
        const bool cached = co_await std::move(isCached);
        // A cached language needs no request, so this step does not depend on a connection.
        if (!cached) {
            auto fetch = download(code);
            const QJsonObject translations = co_await std::move(fetch);
            auto save = service<TranslationCacheService>().saveTranslations(code, translations);
            co_await std::move(save);
        }
        // Tested after saving: if the screen has gone, the download stays cached for next time but
        // the language is left alone.
        if (screen->isDone())
            co_return;
        if (!translator)
            throw LocaleSwitchFailure(QStringLiteral("No translations to switch"));
        auto set = translator->setLocale(code);
        co_await std::move(set);
        // The translator keeps the language it had when the new one fails to load.
        if (!translator || languageOf(translator->locale()) != languageOf(code) || !translator->loadError().isEmpty())
            throw LocaleSwitchFailure(QStringLiteral("The translations could not be loaded"));
    };
    // failureOf turns an exception into a value, so the code below still runs and clears
    // `switchingCode`.
    auto run = failureOf(std::move(work));
    FailurePtr failure = co_await std::move(run);
    if (emit.isDone())
        co_return;

    // Copied anew, because localeChanged may have updated `currentCode` during the work.
    LocaleState next = emit.state();
    next.switchingCode.clear();
    if (failure) {
        next.status = ScreenStatus::Failure;
        // Other failures are wrapped, so the screen shows one kind of error; their details survive
        // in the debug text. `done` is not set, so the screen stays open.
        next.exception = dynamic_cast<const LocaleSwitchFailure *>(failure.get())
            ? failure
            : std::make_shared<LocaleSwitchFailure>(failure->toDebugString());
    } else {
        next.status = ScreenStatus::Success;
        // Read back from the translator in the form followCurrentLanguage uses, so both write the
        // same kind of code. The chosen code stands in if the translator has been destroyed.
        next.currentCode = translator ? currentLanguageOf(*translator) : code;
        next.done = true;
    }
    emit(std::move(next));
}
