#include "models/entities/memory.h"

#include <stdexcept>

MemoryType MemoryType::fromDTO(const MemoryTypeDTO &dto)
{
    return {dto.id(), dto.size(), dto.type()};
}

Memory Memory::fromDTO(const MemoryDTO &dto)
{
    std::optional<QList<Remote>> remotes;
    if (const auto items = dto.remotes()) {
        remotes.emplace();
        remotes->reserve(static_cast<qsizetype>(items->size()));
        for (const RemoteDTO *item : *items)
            remotes->append(Remote::fromDTO(*item));
    }
    return {dto.id(),
            dto.name(),
            dto.address(),
            MemoryType::fromDTO(dto.memoryType()),
            User::fromDTO(dto.user()),
            std::move(remotes),
            dto.createdAt(),
            dto.updatedAt(),
            dto.isDeleted(),
            dto.isBlocked()};
}

Memory Memory::copyWith(const Changes &c) const
{
    return {c.id.value_or(m_id),
            c.name.value_or(m_name),
            c.address.value_or(m_address),
            c.memoryType.value_or(m_memoryType),
            c.user.value_or(m_user),
            c.remotes.value_or(m_remotes),
            c.createdAt.value_or(m_createdAt),
            c.updatedAt.value_or(m_updatedAt),
            c.isDeleted.value_or(m_isDeleted),
            c.isBlocked.value_or(m_isBlocked)};
}

CreateMemoryDbRequest Memory::toCreateDbRequest() const
{
    return {m_name, m_address, m_memoryType.id(), m_user.id(), m_isBlocked};
}

UpdateMemoryDbRequest Memory::toUpdateDbRequest() const
{
    if (!m_id)
        throw std::runtime_error("Cannot create update request without an ID");
    return {*m_id, m_name, m_address, m_memoryType.id(), m_isBlocked};
}

MemorySimple MemorySimple::fromDTO(const MemorySimpleDTO &dto)
{
    return {dto.id(), dto.name(), dto.address(), MemoryType::fromDTO(dto.memoryType())};
}
