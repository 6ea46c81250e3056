// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/keep_awake/recording_keep_awake.h"
#include "support/gate.h"

#include <memory>

/// A recording keep-awake whose "on" waits, while `hold` is set, until the
/// test opens that gate: an operation is held at its first step.
class HeldKeepAwake : public RecordingKeepAwake {
public:
    std::shared_ptr<Gate> hold;

protected:
    QCoro::Task<bool> acquire() override
    {
        if (std::shared_ptr<Gate> gate = hold) {
            auto opened = gate->future();
            co_await std::move(opened);
        }
        auto recorded = RecordingKeepAwake::acquire();
        co_return co_await std::move(recorded);
    }
};
