// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kit/screen_request.h"

QCoro::Task<FailurePtr> failureOf(std::function<QCoro::Task<void>()> work)
{
    // Lives in this coroutine's frame, so the callback's reference stays valid across the
    // co_await; null unless the callback stores a clone.
    FailurePtr failure;
    auto run = ErrorUtils::runWithErrorHandling(
        std::move(work), [&failure](const CustomException &f, const HttpClientError *) { failure = f.clone(); });
    co_await std::move(run);
    co_return failure;
}
