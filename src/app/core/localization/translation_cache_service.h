// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

/// The translation files kept on disk, one per language code, and the version
/// number that grows whenever the file of the language being shown changed,
/// so the current language is loaded again.
class TranslationCacheService : public QObject {
    Q_OBJECT
    Q_PROPERTY(int version READ version NOTIFY versionChanged)

public:
    /// `folder` defaults to "translations" in the application data folder.
    explicit TranslationCacheService(QString folder = {}, QObject *parent = nullptr);

    static QString defaultFolder();
    [[nodiscard]] const QString &folder() const { return m_folder; }

    /// The cached object, or none (no file, unreadable, not an object, or a
    /// code that is not a language tag).
    QCoro::Task<std::optional<QJsonObject>> loadTranslations(QString code);
    /// Writes the whole file; throws when it cannot be written or the code is
    /// not a language tag.
    QCoro::Task<void> saveTranslations(QString code, QJsonObject translations);
    QCoro::Task<bool> isTranslationCached(QString code);
    /// The codes that have a cache file, in listing order.
    QCoro::Task<QStringList> cachedLocales();

    [[nodiscard]] int version() const { return m_version; }
    void increaseVersion();

    /// The exact text written for `translations` (also used to compare).
    static QByteArray encode(const QJsonObject &translations);

Q_SIGNALS:
    void versionChanged(int version);

private:
    [[nodiscard]] std::optional<QString> filePath(const QString &code) const;

    QString m_folder;
    int m_version = 0;
};
