#include "platform/plugin_registrant.h"

#include "platform/keep_awake/keep_awake.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <exception>

std::vector<PluginRegistrant::Plugin> PluginRegistrant::plugins()
{
    return {
        // Each layer is created on first use; its registration step is filled
        // by the layer as it comes.
        {QStringLiteral("bluetooth_le"), [] {}},
        {QStringLiteral("local_notifications"), [] {}},
        {QStringLiteral("platform_directories"),
         [] {
             for (auto location : {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation})
                 QDir().mkpath(QStandardPaths::writableLocation(location));
         }},
        {QStringLiteral("preferences"), [] { QSettings::setDefaultFormat(QSettings::IniFormat); }},
        // Made now; it reaches the platform only at the first long device operation.
        {QStringLiteral("keep_awake"), [] { KeepAwake::current(); }},
    };
}

QStringList PluginRegistrant::registerAll(const std::vector<Plugin> &list)
{
    QStringList failed;
    for (const Plugin &plugin : list) {
        try {
            plugin.registerWith();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "`%s` threw an error: %s. The app may not function as expected until you remedy this issue.\n",
                         qPrintable(plugin.name), e.what());
            failed.append(plugin.name);
        } catch (...) {
            std::fprintf(stderr, "`%s` threw an unknown error. The app may not function as expected until you remedy this issue.\n",
                         qPrintable(plugin.name));
            failed.append(plugin.name);
        }
    }
    return failed;
}
