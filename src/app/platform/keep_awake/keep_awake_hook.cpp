// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keep_awake/keep_awake_hook.h"

#include "core/di/service_container.h"
#include "core/utils/logging.h"
#include "platform/keep_awake/keep_awake.h"

namespace {

// Runs one switch of a hook, skipping an empty function and logging a std::exception instead of
// passing it on. The function is taken by value, so the coroutine keeps its own copy should the
// hook go away meanwhile.
QCoro::Task<void> call(std::function<QCoro::Task<void>()> step, const char *what)
{
    if (!step)
        co_return;
    try {
        auto switched = step();
        co_await std::move(switched);
    } catch (const std::exception &e) {
        qCWarning(lcCore) << "Keep-awake" << what << "failed, the operation goes on:" << e.what();
    }
}

} // namespace

KeepAwakeHook KeepAwakeHook::platform()
{
    return {.fromPlatform = true};
}

KeepAwakeHook KeepAwakeHook::bound() const
{
    if (!fromPlatform)
        return *this;
    std::shared_ptr<KeepAwake> awake = sharedService<KeepAwake>();
    // Both functions share ownership of one instance, which therefore lives until the last copy of
    // the hook is gone.
    return {[awake] { return awake->enable(); }, [awake] { return awake->disable(); }};
}

QCoro::Task<void> KeepAwakeHook::on() const
{
    return call(enable, "on");
}

QCoro::Task<void> KeepAwakeHook::off() const
{
    return call(disable, "off");
}
