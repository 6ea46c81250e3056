// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>

#include <functional>

/// The keep-awake as a workflow holds it while a long device operation runs
/// (a board write, a firmware transfer, a memory import or write-back): on
/// when the operation starts, off after every outcome. The two calls are the
/// platform layer's (KeepAwake) unless a test hands in its own.
///
/// Best effort: on() and off() never throw; a call that fails is logged and
/// the operation goes on.
struct KeepAwakeHook {
    std::function<QCoro::Task<void>()> enable;
    std::function<QCoro::Task<void>()> disable;
    /// The application's keep-awake, looked up by bound().
    bool fromPlatform = false;

    /// The application's keep-awake, as installed when an operation takes
    /// hold of it.
    static KeepAwakeHook platform();
    /// What one operation holds from on() to off(): the platform's
    /// keep-awake installed now (so the instance switched on is the one
    /// switched off, whatever is installed meanwhile), or a test's own hook.
    [[nodiscard]] KeepAwakeHook bound() const;

    /// Switches it on for one more holder.
    [[nodiscard]] QCoro::Task<void> on() const;
    /// Lets that holder go.
    [[nodiscard]] QCoro::Task<void> off() const;
};
