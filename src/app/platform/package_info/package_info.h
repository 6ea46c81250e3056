// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// The application's name and version as the build made them (the project
/// version: major.minor.patch is the version, the fourth number the build
/// number). QML reads it as the singleton PackageInfo, e.g. for the version
/// line of the settings screen.
class PackageInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString packageName READ packageName CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)

public:
    [[nodiscard]] static QString appName();
    /// The application's identifier (reverse domain name), also the name of
    /// its desktop entry.
    [[nodiscard]] static QString packageName();
    [[nodiscard]] static QString version();
    [[nodiscard]] static QString buildNumber();

    /// Makes the version known to Qt (QCoreApplication::applicationVersion).
    static void registerWithApplication();

    /// QML singleton: the one C++-owned instance.
    static PackageInfo *create(QQmlEngine *, QJSEngine *);

private:
    explicit PackageInfo(QObject *parent = nullptr);
};
