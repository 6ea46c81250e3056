// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/localization/translator.h"

#include "core/storage/preferences.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>

namespace {
// "pt-BR", "pt_BR" and "PT" all give "pt"; an empty code stays empty.
QString languageOf(const QString &code)
{
    return code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

// Joins nested keys with dots: {"home": {"title": "Hi", "max": 3}} gives "home.title" = "Hi" and
// "home.max" = "3". Arrays and nulls are left out, so translate() shows the key for them.
void flatten(const QJsonObject &object, const QString &prefix, QHash<QString, QString> &out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        const QJsonValue v = it.value();
        if (v.isObject())
            flatten(v.toObject(), key, out);
        else if (v.isString())
            out.insert(key, v.toString());
        else if (v.isDouble() || v.isBool())
            out.insert(key, v.toVariant().toString());
    }
}
} // namespace

Translator::Translator(QObject *parent)
    : QObject(parent)
{
}

Translator &Translator::instance()
{
    static Translator *translator = new Translator(nullptr); // lives as long as the process
    return *translator;
}

Translator *Translator::create(QQmlEngine *, QJSEngine *)
{
    Translator *t = &instance();
    // Without this the QML engine could take ownership and delete the object that instance() still
    // hands out to C++ callers.
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

// Only picks the language; no texts are loaded and the ready flag is not touched. That takes a
// setLocale() or reload() afterwards.
void Translator::initialize()
{
    const QString start = startLocale();
    if (start != m_locale) {
        m_locale = start;
        Q_EMIT localeChanged();
    }
}

QString Translator::tr(const QString &key, const QVariantMap &namedArgs) const
{
    return translate(key, namedArgs);
}

QString Translations::tr(const QString &key, const QVariantMap &namedArgs)
{
    return Translator::instance().translate(key, namedArgs);
}

QString Translator::translate(const QString &key, const QVariantMap &namedArgs) const
{
    auto it = m_texts.constFind(key);
    // A missing or empty translation shows the key itself.
    QString text = it == m_texts.cend() || it->isEmpty() ? key : *it;
    // Runs in key order over the text built so far, so a value that contains "{z}" is filled in
    // again when "z" comes later.
    for (auto arg = namedArgs.cbegin(); arg != namedArgs.cend(); ++arg)
        text.replace(QLatin1Char('{') + arg.key() + QLatin1Char('}'), arg.value().toString());
    // Turns a backslash followed by "n" into a real line break. It comes after the arguments, so
    // it applies to their values as well.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

void Translator::setSupportedLocales(QStringList codes)
{
    // Regions are dropped and duplicates merged in first-seen order: "en-US", "en-GB", "it" become
    // "en", "it".
    QStringList languages;
    for (const QString &code : codes) {
        const QString lang = languageOf(code);
        if (!lang.isEmpty() && !languages.contains(lang))
            languages.append(lang);
    }
    if (languages.isEmpty())
        languages = Languages::builtIn();
    if (languages == m_supported)
        return;
    m_supported = languages;
    Q_EMIT supportedLocalesChanged();
    // The current language is no longer offered, so another is chosen and loaded. Without a loader
    // the locale stays as it is.
    if (!m_supported.contains(m_locale) && m_loader)
        fireAndForget(setLocale(startLocale()));
}

QString Translator::resolve(const QString &code) const
{
    const QString lang = languageOf(code);
    for (const QString &supported : m_supported) {
        if (languageOf(supported) == lang)
            return supported;
    }
    // Returned even when the supported list does not contain it.
    return Languages::kFallback;
}

QString Translator::startLocale() const
{
    // The saved choice goes through resolve() too, since the supported list may have changed after
    // it was stored. With nothing saved, a system set to "de-AT" and only "it" and "en" supported,
    // the start is "it".
    const QString saved = Preferences::open()->value(kPreferencesKey).toString();
    const QString wanted = saved.isEmpty() ? QLocale::system().bcp47Name() : saved;
    return resolve(wanted);
}

QCoro::Task<void> Translator::setLocale(QString code)
{
    const QString target = resolve(code);
    // If "en" starts as load 1 and "it" as load 2, the counter stands at 2 when "en" finishes, so
    // its result is dropped, even if it comes last.
    const quint64 serial = ++m_loadSerial;
    // The object may be destroyed while the load is suspended, so after the await members are
    // reached through this pointer, once it is tested.
    QPointer<Translator> self(this);
    QJsonObject translations;
    QString error;
    try {
        if (!m_loader)
            throw std::runtime_error("No translation loader is set");
        translations = co_await m_loader(target);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // A later switch wins over a load that finishes after it.
    if (!self || serial != self->m_loadSerial)
        co_return;
    if (!error.isEmpty()) {
        qCWarning(lcCore).noquote() << "Failed to load translations for" << target << ":" << error;
        // On failure the old texts, the locale and the saved preference all stay.
        self->setLoadError(error);
    } else {
        self->setLoadError({});
        // The texts are replaced before localeChanged is emitted, so its listeners already read
        // the new language.
        self->setTranslations(translations);
        Preferences::open()->setValue(kPreferencesKey, target);
        if (self->m_locale != target) {
            self->m_locale = target;
            Q_EMIT self->localeChanged();
        }
    }
    // Set after the first load that was not overtaken, failed or not, so ready means that loading
    // has ended, not that it worked.
    if (!self->m_ready) {
        self->m_ready = true;
        Q_EMIT self->readyChanged();
    }
}

// Takes a new serial like any switch, so it also overrides a load still running.
QCoro::Task<void> Translator::reload()
{
    return setLocale(m_locale);
}

void Translator::changeLocale(const QString &code)
{
    fireAndForget(setLocale(code));
}

void Translator::setTranslations(const QJsonObject &translations)
{
    QHash<QString, QString> texts;
    flatten(translations, {}, texts);
    // The new table replaces the old one whole, so keys absent from the new file do not linger
    // from the previous language.
    m_texts = std::move(texts);
    // Raised even when the texts are the same, and after the swap, so listeners that translate
    // again get the new table.
    ++m_revision;
    Q_EMIT revisionChanged();
}

void Translator::setLoadError(const QString &error)
{
    if (error == m_loadError)
        return;
    m_loadError = error;
    Q_EMIT loadErrorChanged();
}
