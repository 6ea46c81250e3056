#include "platform/deep_links/deep_link_source.h"

void DeepLinkSource::activate()
{
    if (m_active)
        return;
    m_active = true;
    const QList<QUrl> kept = std::exchange(m_pending, {});
    for (const QUrl &link : kept)
        Q_EMIT linkReceived(link);
}

void DeepLinkSource::deliver(const QUrl &link)
{
    if (!m_active) {
        // Bounded: a flood before start-up ends is not kept in full.
        if (m_pending.size() < 16)
            m_pending.append(link);
        return;
    }
    Q_EMIT linkReceived(link);
}
