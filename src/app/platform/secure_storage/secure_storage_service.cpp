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

QCoro::Task<std::optional<QString>> SecureStorageService::readValue(QString key)
{
    return m_store->read(key);
}

QCoro::Task<void> SecureStorageService::writeValue(QString key, QString value)
{
    return m_store->write(key, value);
}

QCoro::Task<void> SecureStorageService::deleteValue(QString key)
{
    return m_store->remove(key);
}

QCoro::Task<void> SecureStorageService::deleteAll()
{
    return m_store->removeAll();
}
