#include "models/entities/control_board_entry.h"

#include <stdexcept>

ControlBoardEntry ControlBoardEntry::fromDTO(const ControlBoardEntryDTO &dto)
{
    return {dto.id(),
            dto.name(),
            dto.address(),
            dto.createdAt(),
            dto.updatedAt(),
            dto.isDeleted(),
            UserRelation{},
            ControlBoardModelRelation::fromDTO(dto.controlBoardModel()),
            dto.configuration(),
            dto.firmwareVersion()};
}

ControlBoardEntry ControlBoardEntry::copyWith(const Changes &c) const
{
    return {c.id.value_or(m_id),
            c.name.value_or(m_name),
            c.address.value_or(m_address),
            c.createdAt.value_or(m_createdAt),
            c.updatedAt.value_or(m_updatedAt),
            c.isDeleted.value_or(m_isDeleted),
            c.user.value_or(m_user),
            c.controlBoardModel.value_or(m_controlBoardModel),
            c.configuration.value_or(m_configuration),
            c.firmwareVersion.value_or(m_firmwareVersion)};
}

CreateControlBoardEntryDbRequest ControlBoardEntry::toCreateDbRequest() const
{
    return {m_name, m_address, m_controlBoardModel.externalCode(), m_configuration, m_firmwareVersion};
}

UpdateControlBoardEntryDbRequest ControlBoardEntry::toUpdateDbRequest() const
{
    if (!m_id)
        throw std::invalid_argument("ControlBoardEntry id cannot be null for update.");
    return {*m_id, m_name, m_address};
}

ControlBoardEntrySimple ControlBoardEntrySimple::fromDTO(const ControlBoardEntrySimpleDTO &dto)
{
    return {dto.id(), dto.name(), dto.address(), ControlBoardModelRelation::fromDTO(dto.controlBoardModel())};
}
