// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/entities/memory.h"

#include <stdexcept>

CreateMemoryDbRequest Memory::toCreateDbRequest() const
{
    // The type and user are passed as ids only. Remotes are not part of the request.
    return {m_f.name, m_f.address, m_f.memoryType.id(), m_f.user.id(), m_f.isBlocked};
}

UpdateMemoryDbRequest Memory::toUpdateDbRequest() const
{
    if (!m_f.id)
        throw std::runtime_error("Cannot create update request without an ID");
    // Carries no user id, so this request cannot move a memory to another user.
    return {*m_f.id, m_f.name, m_f.address, m_f.memoryType.id(), m_f.isBlocked};
}
