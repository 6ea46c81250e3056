#pragma once

#include <QCoro/QCoroTask>

#include <functional>

/// The keep-awake switch as the firmware workflow holds it while a download,
/// an upload or a start runs: the same two calls as the platform's keep-awake
/// layer (switch on for one more holder, let one holder go). Best effort: a
/// call that fails or throws is logged by the workflow, which goes on.
struct KeepAwakeHook {
    std::function<QCoro::Task<void>()> enable;
    std::function<QCoro::Task<void>()> disable;

    /// The application's switch (the platform keep-awake layer).
    static KeepAwakeHook platform();
};
