// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/failure_reports.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>

/// Starts `task` without waiting for it. A task that nobody awaits would drop
/// its exception silently: here it is reported to the crash-report service as
/// fatal (the uncaught asynchronous error hook), and the application goes on.
/// `onError`, when given, is called instead of reporting.
template <typename T>
void fireAndForget(QCoro::Task<T> &&task, std::function<void(std::exception_ptr)> onError = {})
{
    [](QCoro::Task<T> t, std::function<void(std::exception_ptr)> handler) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            if (handler)
                handler(std::current_exception());
            else
                FailureReports::record(std::current_exception(), true, std::nullopt);
        }
    }(std::move(task), std::move(onError));
}
