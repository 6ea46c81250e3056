// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/localization/translation_cache_service.h"

#include "core/localization/locale_info.h"
#include "core/storage/app_folders.h"
#include "core/utils/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <stdexcept>

// Keeps each language's translations as one compact JSON file in a single folder, and carries a
// version number beside them. Reading, writing and the existence check get their path from
// filePath(), which turns away codes that are not language tags. The coroutines await nothing, so
// their file work is done in the calling thread. Saving does not raise the version: the caller
// does that with increaseVersion() once the new file is in place.
TranslationCacheService::TranslationCacheService(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
}

QString TranslationCacheService::defaultFolder()
{
    return QDir(AppFolders::dataFolder()).filePath(QStringLiteral("translations"));
}

// QJsonObject keeps its keys sorted, so two objects with the same content give the same bytes
// whatever order their keys arrived in.
QByteArray TranslationCacheService::encode(const QJsonObject &translations)
{
    return QJsonDocument(translations).toJson(QJsonDocument::Compact);
}

std::optional<QString> TranslationCacheService::filePath(const QString &code) const
{
    // The code names a file: only language tags, and the result must stay
    // inside the cache folder.
    if (!LocaleInfo::isValidCode(code))
        return std::nullopt;
    const QString path = QDir(m_folder).filePath(code + QStringLiteral(".json"));
    // For "pt-BR" in "/data/translations" the path is "/data/translations/pt-BR.json", and its
    // directory must equal the folder itself.
    if (QFileInfo(path).absolutePath() != QFileInfo(m_folder).absoluteFilePath())
        return std::nullopt;
    return path;
}

QCoro::Task<std::optional<QJsonObject>> TranslationCacheService::loadTranslations(QString code)
{
    const std::optional<QString> path = filePath(code);
    if (!path) {
        qCWarning(lcCore) << "Refused to read translations for a language code that is not a language tag";
        co_return std::nullopt;
    }
    QFile file(*path);
    // A missing file is the normal case of a language not cached yet, so it is not logged; the
    // failures below are.
    if (!file.exists())
        co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCore).noquote() << "Failed to read cached translations for" << code << ":" << file.errorString();
        co_return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcCore).noquote() << "Cached translations for" << code << "are not a JSON object";
        co_return std::nullopt;
    }
    co_return doc.object();
}

QCoro::Task<void> TranslationCacheService::saveTranslations(QString code, QJsonObject translations)
{
    const std::optional<QString> path = filePath(code);
    QString problem;
    if (!path) {
        problem = QStringLiteral("the code is not a language tag");
    } else if (!QDir().mkpath(m_folder)) {
        problem = QStringLiteral("the folder could not be created");
    } else {
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed write leaves the earlier translations readable.
        QSaveFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || file.write(encode(translations)) < 0 || !file.commit())
            problem = file.errorString();
    }
    if (!problem.isEmpty()) {
        qCWarning(lcCore).noquote() << "Failed to save translations for locale" << code + QStringLiteral(":") << problem;
        const std::runtime_error error(
            QStringLiteral("Failed to save translations for locale %1: %2").arg(code, problem).toStdString());
        throw error;
    }
    co_return;
}

// Tells only that a regular file is there. Its content is not parsed, so loadTranslations() may
// still return none for it.
QCoro::Task<bool> TranslationCacheService::isTranslationCached(QString code)
{
    const std::optional<QString> path = filePath(code);
    co_return path && QFileInfo(*path).isFile();
}

QCoro::Task<QStringList> TranslationCacheService::cachedLocales()
{
    QStringList codes;
    const QDir dir(m_folder);
    if (!dir.exists())
        co_return codes;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!name.endsWith(QLatin1String(".json")))
            continue;
        QString code = name;
        code.remove(QStringLiteral(".json"));
        // The same test as in filePath(), so the listed codes can be loaded and saved:
        // "pt-BR.json" gives "pt-BR", while "notes.json" is left out because "notes" has five
        // letters.
        if (LocaleInfo::isValidCode(code))
            codes.append(code);
    }
    co_return codes;
}

void TranslationCacheService::increaseVersion()
{
    // Raised before the signal, so a slot that reads version() sees the new number.
    ++m_version;
    Q_EMIT versionChanged(m_version);
}
