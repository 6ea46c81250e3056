// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/localization/locale_info.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>

/// The languages offered to the user: a built-in list, replaced by the list
/// stored in the preferences, replaced by the backend's list.
class LocaleService : public QObject {
    Q_OBJECT
    /// [{code, name, isDefault}] for QML.
    Q_PROPERTY(QVariantList locales READ localesForQml NOTIFY localesChanged)

public:
    static inline const QString kPreferencesKey = QStringLiteral("SUPPORTED_LOCALES");

    explicit LocaleService(QObject *parent = nullptr);

    static LocaleInfoList builtIn();

    [[nodiscard]] const LocaleInfoList &locales() const { return m_locales; }
    /// Replaces the list and notifies.
    void setLocales(LocaleInfoList locales);

    /// Loads the stored list, then starts the refresh without waiting for it.
    QCoro::Task<void> initialize();
    /// Replaces the list with the backend's when it has entries, and stores it.
    /// Failures are logged; the list stays.
    QCoro::Task<void> refreshLocales();
    /// The entries whose language has a cache file, in list order.
    QCoro::Task<LocaleInfoList> cachedLocales();

    [[nodiscard]] QVariantList localesForQml() const;

Q_SIGNALS:
    void localesChanged();
    /// A refresh from the backend has ended, whatever its outcome.
    void refreshEnded();

private:
    LocaleInfoList m_locales;
};

class Translator;
class TranslationCacheService;

/// The translator follows the language list and the cache version, with the
/// loader of the application (cache, backend, packaged files).
void attachTranslator(Translator &translator, LocaleService &locales, TranslationCacheService &cache);
