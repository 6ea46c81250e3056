// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: LicenseRef-proprietary

#include "platform/deep_links/platform_deep_links.h"

#include "platform/deep_links/local_socket_deep_link_source.h"
#include "platform/deep_links/open_url_deep_link_source.h"

namespace PlatformDeepLinks {

Startup create(const QStringList &arguments)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(arguments);
    return {std::make_unique<OpenUrlDeepLinkSource>(), false};
#else
    LocalSocketDeepLinkSource::Claim claim = LocalSocketDeepLinkSource::claim(arguments);
    return {std::move(claim.source), claim.forwarded};
#endif
}

} // namespace PlatformDeepLinks
