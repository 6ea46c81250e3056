#include "platform/plugin_registrant.h"

#include "core/storage/app_folders.h"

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
             // The data folder is made owner-only; the local one (the same
             // folder on Linux and macOS) is only made when it is another.
             const QString data = AppFolders::dataFolder();
             const QString local = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
             if (!local.isEmpty() && local != data)
                 QDir().mkpath(local);
         }},
        {QStringLiteral("preferences"), [] { QSettings::setDefaultFormat(QSettings::IniFormat); }},
        {QStringLiteral("keep_awake"), [] {}},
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
