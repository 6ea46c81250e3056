// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/settings_service.h"

#include "core/di/service_container.h"
#include "platform/secure_storage/secure_storage_service.h"
#include "core/utils/logging.h"

// Keeps the button channels as one text under a single secure storage key, converted by encode and
// decode. Reading falls back to the built-in map only when nothing is stored; a text that decode
// rejects throws instead. Writing replaces the whole text, so earlier changes missing from the new
// entries are lost.
QCoro::Task<RemoteButtonChannels> SettingsService::getRemotesDefaultConfiguration()
{
    const std::optional<QString> stored =
        co_await service<SecureStorageService>().readValue(SecureKeys::remotesConfiguration);
    if (!stored)
        co_return builtInDefaults();
    co_return decode(stored->toUtf8());
}

QCoro::Task<void> SettingsService::updateRemotesDefaultConfiguration(RemoteButtonChannels entries)
{
    const QByteArray text = encode(entries);
    qCDebug(lcCore) << "Updating the remote button defaults";
    auto write = service<SecureStorageService>().writeValue(SecureKeys::remotesConfiguration, QString::fromUtf8(text));
    co_await std::move(write);
}
