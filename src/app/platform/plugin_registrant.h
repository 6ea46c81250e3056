// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DeepLinkSource;

/// Registers the platform layers in their fixed order before the first frame.
/// Most layers are made by the service container on first use and need no
/// step here; a layer that has no meaning on this platform is named and
/// skipped with its reason. Each registration is guarded on its own: a
/// failure is printed and the next one goes on.
class PluginRegistrant {
public:
    struct Plugin {
        QString name;
        /// The registration step; empty when the layer needs none.
        std::function<void()> registerWith;
        /// Why the layer is skipped on this platform; empty when it is not.
        QString skipped = {};
    };

    struct Outcome {
        QStringList registered;
        QStringList skipped;
        QStringList failed;
    };

    /// The platform layers, in their order. `links` is the deep-link source
    /// start-up claimed (none in tests).
    static std::vector<Plugin> plugins(std::unique_ptr<DeepLinkSource> links = nullptr);
    /// Runs the registrations of `list` in order.
    static Outcome registerAll(const std::vector<Plugin> &list);
};
