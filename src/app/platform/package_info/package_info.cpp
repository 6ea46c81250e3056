// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/package_info/package_info.h"

#include <QCoreApplication>
#include <QJSEngine>

// The build defines these for this file only (src/app/CMakeLists.txt).
#ifndef ORVAPP_VERSION
#error "ORVAPP_VERSION is defined by the build"
#endif

// Serves the application's name, identifier, version and build number as string literals fixed at
// compile time, the last three taken from macros the build defines. The getters are static, so C++
// needs no instance; create() supplies the object through which QML reads the same values.
PackageInfo::PackageInfo(QObject *parent)
    : QObject(parent)
{
}

QString PackageInfo::appName()
{
    return QStringLiteral("OrvApp");
}

QString PackageInfo::packageName()
{
    return QStringLiteral(ORVAPP_APP_ID);
}

QString PackageInfo::version()
{
    return QStringLiteral(ORVAPP_VERSION);
}

QString PackageInfo::buildNumber()
{
    return QStringLiteral(ORVAPP_BUILD_NUMBER);
}

void PackageInfo::registerWithApplication()
{
    QCoreApplication::setApplicationVersion(version());
}

PackageInfo *PackageInfo::create(QQmlEngine *, QJSEngine *)
{
    // Made on the first call and parented to the application object, which should exist by then.
    static PackageInfo *instance = new PackageInfo(QCoreApplication::instance());
    // Keeps the QML engine from deleting an object that belongs to the application.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}
