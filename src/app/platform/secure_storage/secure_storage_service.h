// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/secure_storage/secure_store.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

/// The keys of the secure store.
namespace SecureKeys {
inline const QString token = QStringLiteral("TOKEN");
inline const QString refreshToken = QStringLiteral("REFRESH_TOKEN");
inline const QString pendingEmail = QStringLiteral("PENDING_EMAIL");
inline const QString pendingPassword = QStringLiteral("PENDING_PASSWORD");
inline const QString currentUser = QStringLiteral("CURRENT_USER");
inline const QString properties = QStringLiteral("PROPERTIES");
inline const QString firstLaunch = QStringLiteral("FIRST_LAUNCH");
inline const QString remotesConfiguration = QStringLiteral("REMOTES_CONFIGURATION");

/// Every key the application keeps; deleteAll removes them all.
QStringList all();
} // namespace SecureKeys

/// Tokens and user settings in the platform's secure store. Failures of the
/// store reach the caller.
class SecureStorageService {
public:
    explicit SecureStorageService(std::shared_ptr<SecureStore> store);

    /// The application's store: the secure store of the service container
    /// (the system keychain; memory only for this run when no keychain can
    /// be reached).
    static std::unique_ptr<SecureStorageService> createDefault();

    QCoro::Task<std::optional<QString>> readValue(QString key);
    QCoro::Task<void> writeValue(QString key, QString value);
    /// A missing entry is no error.
    QCoro::Task<void> deleteValue(QString key);
    /// Empties the store, whatever the keys.
    QCoro::Task<void> deleteAll();

    [[nodiscard]] SecureStore &store() { return *m_store; }

private:
    std::shared_ptr<SecureStore> m_store;
};
