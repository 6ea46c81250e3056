#pragma once

#include <QtGlobal>

class QGuiApplication;

/// The application library's entry point: registers the platform layers, runs
/// the start-up sequence, then shows the main window (or, when start-up fails,
/// a window with the error). Returns the event loop's exit code. The one
/// symbol the library exports when it hides the others (release builds).
Q_DECL_EXPORT int appMain(QGuiApplication &application);
