// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/secure_storage/secure_store.h"

// Keeps the entries in a hash in process memory. Every operation calls check() first, so while
// `failing` is set it throws before the hash is read or changed, and the error reaches whoever
// awaits the task.
void InMemorySecureStore::check() const
{
    if (failing)
        throw SecureStoreError("The secure store is not available");
}

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key)
{
    check();
    const auto it = m_entries.constFind(key);
    // A stored empty text is still an entry and reads as an empty string, not as none.
    co_return it == m_entries.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> InMemorySecureStore::write(QString key, QString value)
{
    check();
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStore::remove(QString key)
{
    check();
    m_entries.remove(key);
    co_return;
}

QCoro::Task<void> InMemorySecureStore::removeAll()
{
    check();
    m_entries.clear();
    co_return;
}
