// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/deep_links/deep_link_source.h"

void DeepLinkSource::activate()
{
    if (m_active)
        return;
    m_active = true;
    if (const std::optional<QUrl> kept = std::exchange(m_pending, std::nullopt))
        Q_EMIT linkReceived(*kept);
}

void DeepLinkSource::deliver(const QUrl &link)
{
    if (!m_active) {
        // The person's latest click: the earlier ones would only open pages
        // under it.
        m_pending = link;
        return;
    }
    Q_EMIT linkReceived(link);
}
