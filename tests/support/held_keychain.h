// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/utils/async_primitives.h"
#include "platform/secure_storage/secure_store.h"

/// A keychain whose reads wait while it is held, until released, as a locked
/// keychain's wait for the person to answer its prompt to unlock it.
class HeldKeychain : public InMemorySecureStore {
public:
    HeldKeychain() { m_gate.complete(); }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!m_gate.isCompleted()) {
            ++waiting;
            const AsyncCompleter gate = m_gate;
            co_await gate.future();
            --waiting;
        }
        co_return co_await InMemorySecureStore::read(std::move(key));
    }
    /// Reads wait from now on.
    void hold()
    {
        if (m_gate.isCompleted())
            m_gate = AsyncCompleter();
    }
    /// The reads that wait go on, and later ones do not wait.
    void release() { m_gate.complete(); }

    /// Reads waiting for release().
    int waiting = 0;

private:
    AsyncCompleter m_gate;
};
