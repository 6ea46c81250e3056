#include "platform/deep_links/platform_deep_links.h"

#include "platform/deep_links/local_socket_deep_link_source.h"
#include "platform/deep_links/open_url_deep_link_source.h"

namespace {
std::unique_ptr<DeepLinkSource> &installed()
{
    static std::unique_ptr<DeepLinkSource> source;
    return source;
}
} // namespace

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

void install(std::unique_ptr<DeepLinkSource> source)
{
    installed() = std::move(source);
}

std::unique_ptr<DeepLinkSource> take()
{
    if (installed())
        return std::move(installed());
    // No platform source was made: a source that never delivers.
    return std::make_unique<FakeDeepLinkSource>();
}

} // namespace PlatformDeepLinks
