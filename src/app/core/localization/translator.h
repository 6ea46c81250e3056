// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/localization/languages.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

/// The application's translations: dotted keys looked up in the current
/// language's translation object, with named arguments. One process-wide
/// object; QML reaches it as the singleton `Translations`.
///
/// In QML, read `revision` in the binding so the text follows a change of
/// language or of the translation files:
///     text: Translations.revision, Translations.tr("auth.login.title")
/// Texts from the backend are shown as plain text (textFormat: Text.PlainText).
class Translator;

namespace Translations {
/// The current language's text of `key` (see Translator::translate).
QString tr(const QString &key, const QVariantMap &namedArgs = {});
} // namespace Translations

class Translator : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Translations)
    QML_SINGLETON
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(QStringList supportedLocales READ supportedLocales NOTIFY supportedLocalesChanged)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)

public:
    static inline const QString kPreferencesKey = QStringLiteral("locale");

    /// Loads one language's translation object; throws when none is found.
    using Loader = std::function<QCoro::Task<QJsonObject>(QString locale)>;

    static Translator &instance();
    static Translator *create(QQmlEngine *, QJSEngine *);

    /// Reads the saved language and the system's (start-up step).
    void initialize();

    /// The text of `key` with every "{name}" replaced by its argument and
    /// every backslash-n by a line feed; a key without text yields the key.
    [[nodiscard]] QString translate(const QString &key, const QVariantMap &namedArgs = {}) const;
    /// translate() for QML. From C++ use translate() or Translations::tr():
    /// a plain tr("literal") on a QObject is QObject's own static tr.
    Q_INVOKABLE QString tr(const QString &key, const QVariantMap &namedArgs = {}) const;

    [[nodiscard]] QString locale() const { return m_locale; }
    [[nodiscard]] QStringList supportedLocales() const { return m_supported; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] QString loadError() const { return m_loadError; }

    /// Language codes only; an empty list means [it, en]. A current language
    /// that is no longer supported is replaced by the start rule.
    void setSupportedLocales(QStringList codes);
    /// The supported language for `code`: itself, else the first with the
    /// same language, else the fallback.
    [[nodiscard]] QString resolve(const QString &code) const;
    /// Saved language, else the system's, resolved.
    [[nodiscard]] QString startLocale() const;

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    /// Loads `code` (resolved) and makes it current; the choice is saved.
    QCoro::Task<void> setLocale(QString code);
    /// Loads the current language again.
    QCoro::Task<void> reload();
    /// From QML: switch language without waiting.
    Q_INVOKABLE void changeLocale(const QString &code);

    /// Replaces the translation object (flattened to dotted keys).
    void setTranslations(const QJsonObject &translations);

Q_SIGNALS:
    void localeChanged();
    void supportedLocalesChanged();
    void revisionChanged();
    void readyChanged();
    void loadErrorChanged();

public:
    /// A translator of its own (tests); the application uses instance().
    /// Not default-constructible on purpose: QML must take instance() through
    /// create() rather than make a second one.
    explicit Translator(QObject *parent);

private:
    void setLoadError(const QString &error);

    QString m_locale = Languages::kFallback;
    QStringList m_supported = Languages::builtIn();
    QHash<QString, QString> m_texts;
    int m_revision = 0;
    bool m_ready = false;
    QString m_loadError;
    Loader m_loader;
    quint64 m_loadSerial = 0;
};
