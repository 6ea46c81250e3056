// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/memory_configuration/utils/memory_configuration_utils.h"

#include "core/di/service_container.h"
#include "services/memory_type_service.h"
#include "services/user_service.h"

#include <QPointer>

// Holds the memory under edit with its two flags and announces changes through the single signal
// changed(). setMemory() and reset() emit on each call, while the flag setters emit only when the
// value differs. initialize() gathers the type and the user asynchronously and then goes through
// setMemory() like other edits.
MemoryConfigurationUtils::MemoryConfigurationUtils(qint64 defaultMemoryTypeSize)
    : m_defaultMemoryTypeSize(defaultMemoryTypeSize)
{
}

void MemoryConfigurationUtils::setMemory(std::optional<Memory> memory)
{
    m_memory = std::move(memory);
    Q_EMIT changed();
}

void MemoryConfigurationUtils::setLockStatusChanged(bool changed)
{
    // std::exchange stores the new value and returns the old one for the comparison. The parameter
    // hides the signal of the same name, hence this->.
    if (std::exchange(m_isLockStatusChanged, changed) != changed)
        Q_EMIT this->changed();
}

void MemoryConfigurationUtils::setHasAddedRemotes(bool added)
{
    if (std::exchange(m_hasAddedRemotes, added) != added)
        Q_EMIT changed();
}

QCoro::Task<void> MemoryConfigurationUtils::initialize(std::optional<QString> address, QString name)
{
    // The object may be destroyed while a lookup is awaited, so it is checked through this pointer
    // before it is touched again.
    QPointer<MemoryConfigurationUtils> self(this);
    const qint64 size = m_defaultMemoryTypeSize;
    auto findType = service<MemoryTypeService>().findOneBySize(size);
    // A failed lookup throws out of the coroutine here or at the user lookup, before setMemory()
    // runs.
    const MemoryType type = co_await std::move(findType);
    auto findUser = service<UserService>().findMe();
    const User user = co_await std::move(findUser);
    if (!self)
        co_return;
    setMemory(Memory(std::nullopt, std::move(name), std::move(address), type, user, std::nullopt, {}, {}, false, false));
}

void MemoryConfigurationUtils::reset()
{
    m_memory.reset();
    m_isLockStatusChanged = false;
    // Emitted once both fields are cleared, so listeners do not see a lock choice without its
    // memory.
    Q_EMIT changed();
}
