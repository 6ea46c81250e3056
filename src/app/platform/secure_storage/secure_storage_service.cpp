// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/secure_storage/secure_storage_service.h"

#include "core/di/service_container.h"

QStringList SecureKeys::all()
{
    return {token, refreshToken, pendingEmail, pendingPassword, currentUser, properties, firstLaunch, remotesConfiguration};
}

SecureStorageService::SecureStorageService(std::shared_ptr<SecureStore> store)
    : m_store(std::move(store))
{
}

std::unique_ptr<SecureStorageService> SecureStorageService::createDefault()
{
    return std::make_unique<SecureStorageService>(sharedService<SecureStore>());
}

// Each keeps the store until its operation ends: a keychain's job may
// outlive the service that started it (a sign-in check still running when
// the services are taken down).
QCoro::Task<std::optional<QString>> SecureStorageService::readValue(QString key)
{
    const std::shared_ptr<SecureStore> store = m_store;
    co_return co_await store->read(std::move(key));
}

QCoro::Task<void> SecureStorageService::writeValue(QString key, QString value)
{
    const std::shared_ptr<SecureStore> store = m_store;
    co_await store->write(std::move(key), std::move(value));
}

QCoro::Task<void> SecureStorageService::deleteValue(QString key)
{
    const std::shared_ptr<SecureStore> store = m_store;
    co_await store->remove(std::move(key));
}

QCoro::Task<void> SecureStorageService::deleteAll()
{
    const std::shared_ptr<SecureStore> store = m_store;
    co_await store->removeAll();
}
