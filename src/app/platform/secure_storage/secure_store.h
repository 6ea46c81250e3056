// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

/// A failure of the platform's secure store (the keychain refused or failed).
class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The platform's secure key-value store. Values are texts; a missing entry
/// reads as none and deleting it is no error.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
    /// Removes every entry this application keeps.
    virtual QCoro::Task<void> removeAll() = 0;
    /// True when the entries last only as long as this run (no keychain
    /// could be reached): the next start begins signed out.
    [[nodiscard]] virtual bool keepsForThisRunOnly() const { return false; }
};

/// Keeps the entries in process memory: the store of the tests, and the
/// stand-in for this run when the keychain cannot be reached.
class InMemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<void> removeAll() override;

    [[nodiscard]] bool keepsForThisRunOnly() const override { return standsInForMissingKeychain; }

    [[nodiscard]] const QHash<QString, QString> &entries() const { return m_entries; }
    /// Makes every following operation fail (tests of failure paths).
    bool failing = false;
    /// Plays the stand-in the keychain store uses when no keychain can be
    /// reached (tests, and the sandbox without a keychain).
    bool standsInForMissingKeychain = false;

private:
    void check() const;
    QHash<QString, QString> m_entries;
};
