// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

class QGuiApplication;

/// The application library's entry point: registers the platform layers, runs
/// the start-up sequence, then shows the main window (or, when start-up fails,
/// a window with the error). Returns the event loop's exit code.
int appMain(QGuiApplication &application);

/// Generated with the QML module: registers its C++ types with the QML type
/// system. The App library is static, so a program that links it calls this
/// once, before its first QML engine (appMain does): nothing else would link
/// the registration in.
void qml_register_types_OrvApp();
