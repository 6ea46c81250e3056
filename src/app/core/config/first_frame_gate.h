// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/async_primitives.h"

#include <chrono>

#include <QCoro/QCoroTask>

class QQuickWindow;

/// Holds the start-up's network work until the main window has shown its
/// first frame. The first HTTPS request loads the TLS back-end and reads the
/// system's certificates; made while start-up runs (the language list's
/// refresh, the translations), it would delay the first frame for nothing.
///
/// The gate is open unless start-up holds it: programs and tests that never
/// hold it see no change. A held gate also opens after a time-out, so that a
/// window that is never drawn (started on another workspace, minimised) does
/// not keep the application off the network. Until start-up hands its window
/// over, and while that window is on screen (exposed, so drawing its first
/// frame), the time-out waits however slow the machine is, so the requests
/// never compete with the first frame. Start-up opens the gate itself where
/// it makes no window.
namespace FirstFrameGate {

/// Closes the gate until release(); opens it anyway after `fallback` once a
/// window was handed to releaseOnFirstFrame(), unless that window is exposed
/// (it opens with that window's first frame). Until then the time-out is
/// checked again after another `fallback`.
void hold(std::chrono::milliseconds fallback = std::chrono::seconds(5));
/// Opens the gate; waiting work resumes on the next turn of the event loop.
void release();
[[nodiscard]] bool isHeld();

/// Completes at once while the gate is open, else when it opens.
AsyncCompleter::Awaiter passed();

/// Opens the gate when `window` has shown its first frame.
void releaseOnFirstFrame(QQuickWindow *window);

/// A start that shows the splash first (a returning user's) also holds the
/// network, and the rest of the work the start page does not need, past the
/// first frame until the page that takes the splash's place has shown its
/// own first frame: the keychain's answer, the database and that page come
/// first. The start page's gate opens with releaseStartPage(), or anyway
/// `fallback` after the first frame (a keyring's prompt that waits for the
/// user keeps the splash up: the rest of the application does not wait).
void holdForStartPage(std::chrono::milliseconds fallback = std::chrono::seconds(3));
void releaseStartPage();
/// Opens the start page's gate with the next frame `window` shows.
void releaseStartPageOnNextFrame(QQuickWindow *window);
[[nodiscard]] bool isStartPageHeld();
/// Completes once the first frame and, where it is held, the start page's
/// first frame have been shown.
QCoro::Task<void> startPageShown();

} // namespace FirstFrameGate
