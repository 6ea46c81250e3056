// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QQmlEngine;

/// The start-up operations, run in a fixed order by initialize().
class AppConfig {
public:
    /// The whole start-up sequence; a failing step ends it there.
    static QCoro::Task<void> initialize(QQmlEngine &engine);

    static void bindToolkit(QQmlEngine &engine);
    static QCoro::Task<void> loadLocalization();
    static QCoro::Task<void> loadEnv();
    static QCoro::Task<void> initFirebase(QQmlEngine &engine);
    static QCoro::Task<void> initLocalization();
    static void setStyles();
    static void initAppLinks();
};
