// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/deep_links/platform_deep_links.h"

#include "platform/deep_links/local_socket_deep_link_source.h"
#include "platform/deep_links/open_url_deep_link_source.h"

namespace PlatformDeepLinks {

Startup create(const QStringList &arguments, Instance instance)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(arguments);
    Q_UNUSED(instance);
    return {std::make_unique<OpenUrlDeepLinkSource>(), false};
#else
    // The first instance does not knock on the socket before listening on
    // it: the lock already said that nobody else of its profile runs.
    LocalSocketDeepLinkSource::Claim claim;
    switch (instance) {
    case Instance::first:
        claim = LocalSocketDeepLinkSource::listenAsFirst(arguments);
        break;
    case Instance::later:
        claim.forwarded = LocalSocketDeepLinkSource::handOver(arguments);
        break;
    case Instance::unknown:
        claim = LocalSocketDeepLinkSource::claim(arguments);
        break;
    }
    return {std::move(claim.source), claim.forwarded};
#endif
}

} // namespace PlatformDeepLinks
