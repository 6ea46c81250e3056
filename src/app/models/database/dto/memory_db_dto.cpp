// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/database/dto/memory_db_dto.h"

#include <stdexcept>

// Turns a stored memory into upload bodies from the inside out: each remote converts its own
// buttons, remoteUpserts gathers the remotes, and the create and update bodies both embed that
// result.
UpsertRemoteApiRequest RemoteDbDTO::toUpsertApiRequest() const
{
    std::vector<UpdateRemoteButtonApiRequest> buttons;
    // An absent button list and an empty one both leave the vector empty, so the request no longer
    // tells them apart.
    if (m_f.remoteButtons) {
        buttons.reserve(m_f.remoteButtons->size());
        for (const RemoteButtonDbDTO &b : *m_f.remoteButtons)
            buttons.push_back(b.toCreateApiRequest());
    }
    return {m_f.documentId, m_f.name, m_f.code, m_f.counter, m_f.type, std::move(buttons)};
}

std::optional<std::vector<UpsertRemoteApiRequest>> MemoryDbDTO::remoteUpserts() const
{
    // Unlike with buttons, absence is kept: no list gives null, an empty list stays empty.
    if (!m_f.remotes)
        return std::nullopt;
    std::vector<UpsertRemoteApiRequest> remotes;
    remotes.reserve(m_f.remotes->size());
    for (const RemoteDbDTO &r : *m_f.remotes)
        remotes.push_back(r.toUpsertApiRequest());
    return remotes;
}

CreateMemoryApiRequest MemoryDbDTO::toCreateApiRequest() const
{
    // The type's document id is required here, not the memory's own, which the create body does
    // not carry.
    if (!m_f.memoryType.documentId())
        throw std::runtime_error("MemoryType documentId is required for API create request");
    return {m_f.name, m_f.address, *m_f.memoryType.documentId(), remoteUpserts(), m_f.isBlocked};
}

UpdateMemoryApiRequest MemoryDbDTO::toUpdateApiRequest() const
{
    if (!m_f.documentId)
        throw std::runtime_error("Memory documentId is required for API update request");
    return {*m_f.documentId, m_f.name, m_f.address, m_f.isDeleted, remoteUpserts(), m_f.isBlocked};
}
