// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>

#include <memory>

class App;
class QQmlApplicationEngine;

/// Runs the start-up sequence and shows the window: the main window with the
/// root object once every step has completed, or a window with the error
/// when a step fails (the process never lives on without a window).
class AppStartup {
public:
    /// `app` receives the root object when start-up succeeds.
    static QCoro::Task<void> run(QQmlApplicationEngine &engine, std::unique_ptr<App> &app);
    /// Shows the error window; exits with the message printed when not even
    /// that window can be made.
    static void showError(QQmlApplicationEngine &engine, const QString &message);
    /// Shows, in the language of the profile, that the program already runs
    /// for this profile (in another session); reads the profile's saved
    /// language and writes nothing.
    static void showAlreadyRunning(QQmlApplicationEngine &engine);
};
