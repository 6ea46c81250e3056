// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

/// Helpers shared by every test program.
namespace TestEnv {

/// Points the platform folders (data, config, documents) at a temporary
/// folder for this process, so tests never touch the user's files.
void isolateStandardPaths();

/// Runs `task` to its end on a local event loop (tests only) and rethrows
/// its exception (QCoro's waitFor would lose it and wait forever).
template <typename T>
T run(QCoro::Task<T> &&task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr &err) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (...) {
                err = std::current_exception();
            }
        }(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr &err, std::optional<T> &out) -> QCoro::Task<void> {
            try {
                out.emplace(co_await std::move(t));
            } catch (...) {
                err = std::current_exception();
            }
        }(std::move(task), error, result));
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

/// Spins the event loop until `condition` holds or `timeout` passes; returns
/// whether it holds. The time-out is a cap for a hung test (a busy machine
/// may take long), never the expected duration.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = std::chrono::seconds(60));

/// Delivers what is already queued (queued signals, deferred deletes, due
/// timers) and what that delivery queues in turn, without waiting for time to
/// pass: for checking that something has not happened.
void drainEvents();

} // namespace TestEnv
