// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/network/http_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

/// Finds the translation file of one language: the cache first, then the
/// backend (saved to the cache), then the files packaged with the
/// application, Italian last. Every load also starts a background refresh of
/// the cached languages.
class TranslationsLoader {
public:
    /// The packaged translation files.
    static inline const QString kPackagedFolder = QStringLiteral(":/qt/qml/OrvApp/assets/translations");
    static constexpr std::chrono::milliseconds kSendTimeout{5000};
    static constexpr std::chrono::milliseconds kReceiveTimeout{10000};

    /// The shared client.
    static HttpClient &httpClient();

    /// The translations of `locale` (a language tag); `packagedFolder` holds
    /// the packaged files. Throws when no source has them.
    QCoro::Task<QJsonObject> load(QString packagedFolder, QString locale);

    /// GET "/translations/<tag>": the object, or none (logged) on any failure.
    static QCoro::Task<std::optional<QJsonObject>> fetchRemote(QString code);
    /// Refreshes every cached language from the backend; raises the cache's
    /// version when the file of `loadingCode` changed.
    static QCoro::Task<void> refreshCached(QString loadingCode);
    /// Background refreshes started and not yet ended.
    [[nodiscard]] static int runningRefreshes();
    /// Reads a packaged file; throws when it is missing or not an object.
    static QJsonObject loadPackaged(const QString &folder, const QString &locale);
};
