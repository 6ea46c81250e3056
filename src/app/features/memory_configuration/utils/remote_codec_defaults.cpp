// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the codec's outside sources come from in the application. Kept apart
// from the byte formats, which need nothing but their input.
#include "features/memory_configuration/utils/remote_codec.h"

#include "core/di/service_container.h"
#include "services/settings_service.h"

RemoteCodec::RemoteCodec()
    : m_defaultChannels([]() -> QCoro::Task<QMap<int, int>> {
        const RemoteButtonChannels entries = co_await service<SettingsService>().getRemotesDefaultConfiguration();
        QMap<int, int> channels;
        for (const auto &[order, channel] : entries)
            channels.insert(order, channel);
        co_return channels;
    })
{
}
