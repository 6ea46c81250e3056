// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QQmlEngine>

/// The base of a QML singleton that C++ reaches too: one object for the
/// process, made on first use and never deleted (pages and services may hold
/// it to the end), and owned by C++ when an engine takes it. A class whose
/// constructor is private befriends QmlSingleton<T>; one that must be wired
/// up when it is made declares its own instance().
template <typename T>
class QmlSingleton {
public:
    static T &instance()
    {
        static T *object = new T;
        return *object;
    }

    /// The engine's factory (QML_SINGLETON).
    static T *create(QQmlEngine *, QJSEngine *)
    {
        T &object = T::instance();
        QQmlEngine::setObjectOwnership(&object, QQmlEngine::CppOwnership);
        return &object;
    }
};
