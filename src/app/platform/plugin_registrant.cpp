// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/plugin_registrant.h"

#include "core/di/service_container.h"
#include "core/storage/app_folders.h"
#include "platform/deep_links/deep_link_source.h"
#include "platform/package_info/package_info.h"
#include "platform/window_size/window_frame.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <exception>

Q_LOGGING_CATEGORY(lcPlatform, "orvapp.platform")

std::vector<PluginRegistrant::Plugin> PluginRegistrant::plugins(std::unique_ptr<DeepLinkSource> links)
{
    // std::function wants a copyable step: the source travels in a shared box.
    auto claimed = std::make_shared<std::unique_ptr<DeepLinkSource>>(std::move(links));
    return {
        // 1: links the desktop opens the program with, and those of later
        // starts, registered in the container; the router takes the source
        // from there.
        {QStringLiteral("deep_links"),
         [claimed] {
             if (*claimed)
                 ServiceContainer::instance().registerSingleton<DeepLinkSource>(std::move(*claimed));
         }},
        // 2: registered in the container when it fills, made on first use.
        {QStringLiteral("connectivity"), {}},
        // 3
        {QStringLiteral("analytics"), {},
         QStringLiteral("no analytics service on the desktop, and the application never calls one")},
        // 4
        {QStringLiteral("crash_service_core"), {},
         QStringLiteral("crash reports go to a local file, which needs no service set-up")},
        // 5: the crash-report file, made on first use (AppCrashlytics).
        {QStringLiteral("crash_reports"), {}},
        // 6: registered in the container when it fills and taken by the
        // Bluetooth service; the platform's stack is opened after the first
        // frame (DeferredBleCentral).
        {QStringLiteral("bluetooth_le"), {}},
        // 7: made by the container (NotificationModule).
        {QStringLiteral("local_notifications"), {}},
        // 8: registered in the container when it fills, taken by
        // SecureStorageService.
        {QStringLiteral("secure_storage"), {}},
        // 9: the version the build gave, for Qt and the settings screen.
        {QStringLiteral("package_info"), [] { PackageInfo::registerWithApplication(); }},
        // 10
        {QStringLiteral("platform_directories"),
         [] {
             // The data folder is made owner-only; the local one (the same
             // folder on Linux and macOS) is only made when it is another.
             const QString data = AppFolders::dataFolder();
             const QString local = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
             if (!local.isEmpty() && local != data)
                 QDir().mkpath(local);
         }},
        // 11
        {QStringLiteral("preferences"), [] { QSettings::setDefaultFormat(QSettings::IniFormat); }},
        // 12
        {QStringLiteral("sqlite"), {},
         QStringLiteral("the library links SQLite and calls it directly, so there is nothing to register")},
        // 13: keep-the-screen-awake (a D-Bus inhibit on Linux), registered in
        // the container when it fills; it reaches the platform only at the
        // first long device operation.
        {QStringLiteral("keep_awake"), {}},
        // 14: the main window's frame, remembered between starts.
        {QStringLiteral("window_size"), [] { WindowFrame::install(); }},
    };
}

PluginRegistrant::Outcome PluginRegistrant::registerAll(const std::vector<Plugin> &list)
{
    Outcome outcome;
    for (const Plugin &plugin : list) {
        if (!plugin.skipped.isEmpty()) {
            qCDebug(lcPlatform).noquote() << plugin.name << "skipped:" << plugin.skipped;
            outcome.skipped.append(plugin.name);
            continue;
        }
        try {
            if (plugin.registerWith)
                plugin.registerWith();
            outcome.registered.append(plugin.name);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "`%s` threw an error: %s. The app may not function as expected until you remedy this issue.\n",
                         qPrintable(plugin.name), e.what());
            outcome.failed.append(plugin.name);
        } catch (...) {
            std::fprintf(stderr, "`%s` threw an unknown error. The app may not function as expected until you remedy this issue.\n",
                         qPrintable(plugin.name));
            outcome.failed.append(plugin.name);
        }
    }
    return outcome;
}
