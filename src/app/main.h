#pragma once

class QGuiApplication;

/// The application library's entry point: registers the platform layers, runs
/// the start-up sequence, then shows the main window (or, when start-up fails,
/// a window with the error). Returns the event loop's exit code.
int appMain(QGuiApplication &application);
