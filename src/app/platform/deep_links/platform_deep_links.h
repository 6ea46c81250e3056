// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/deep_links/deep_link_source.h"

#include <QStringList>

#include <memory>

/// The platform's one deep-link source, made before start-up (a later start
/// of the program must hand its link over before any window exists) and
/// registered in the service container by the host's plugin step.
namespace PlatformDeepLinks {

struct Startup {
    std::unique_ptr<DeepLinkSource> source;
    /// This start only handed its links to the running instance: exit.
    bool forwarded = false;
};

/// What the profile's lock says of this start.
enum class Instance {
    /// It holds the lock: no other program of its profile runs.
    first,
    /// Another program holds it.
    later,
    /// No lock could be taken (no data folder): the socket decides.
    unknown,
};

/// macOS: open-URL events. Elsewhere: program arguments and the per-user
/// local socket: the first instance listens on it, a later one hands its
/// links over (a later start that finds nobody listening gets no source).
Startup create(const QStringList &arguments, Instance instance);

} // namespace PlatformDeepLinks
