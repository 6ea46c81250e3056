#pragma once

#include <QString>

#include <functional>
#include <vector>

/// Registers the logic side of the platform layers in a fixed order. Each
/// registration is guarded on its own: a failure is printed and the next one
/// goes on.
class PluginRegistrant {
public:
    struct Plugin {
        QString name;
        std::function<void()> registerWith;
    };

    /// The five platform layers, in their order.
    static std::vector<Plugin> plugins();
    /// Runs the registrations of `list`; returns the names that failed.
    static QStringList registerAll(const std::vector<Plugin> &list = plugins());
};
