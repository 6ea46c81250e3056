// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/secure_storage/secure_store.h"

#include <QSet>

#include <memory>

/// The system keychain through QtKeychain, under a fixed service name. The
/// keychain cannot list its entries, so removeAll deletes the keys the
/// application uses (and any other key written in this run).
///
/// When no keychain can be reached (no secret service on the session bus),
/// the entries are kept in memory for this run only, with one warning: they
/// are never written to a plain file.
class KeychainSecureStore : public SecureStore {
public:
    static constexpr const char *kServiceName = "OrvApp";

    explicit KeychainSecureStore(QStringList knownKeys, QString serviceName = QString::fromLatin1(kServiceName));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

    /// True once the keychain was found unreachable in this run.
    [[nodiscard]] bool keepsForThisRunOnly() const override { return m_fallback != nullptr; }

private:
    void switchToMemory(const QString &reason);

    QString m_service;
    QSet<QString> m_keys;
    std::unique_ptr<InMemorySecureStore> m_fallback;
};
