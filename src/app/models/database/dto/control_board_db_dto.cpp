#include "models/database/dto/control_board_db_dto.h"

#include <stdexcept>

CreateControlBoardEntryApiRequest ControlBoardEntryDbDTO::toApiCreateRequest() const
{
    return {m_f.name, m_f.address, m_f.controlBoardModel.externalCode(), std::nullopt, m_f.configuration,
            m_f.firmwareVersion};
}

UpdateControlBoardEntryApiRequest ControlBoardEntryDbDTO::toApiUpdateRequest() const
{
    if (!m_f.documentId)
        throw std::runtime_error("Control board entry documentId is required for API update request");
    return {*m_f.documentId, m_f.name, m_f.address, m_f.isDeleted};
}

ControlBoardModelRelationDbDTO ControlBoardModelRelationDbDTO::fromDb(const ControlBoardModelData &model)
{
    return ControlBoardModelRelationDbDTO({.id = model.id, .externalCode = model.externalCode, .name = model.name});
}

ControlBoardModelDbDTO ControlBoardModelDbDTO::fromDb(const ControlBoardModelData &model)
{
    return ControlBoardModelDbDTO({.id = model.id,
                                   .externalCode = model.externalCode,
                                   .name = model.name,
                                   .settings = ControlBoardModelSettingsApiDTO::fromStoredText(model.settings)});
}

ControlBoardEntryDbDTO ControlBoardEntryDbDTO::fromDb(const ControlBoardEntryData &entry, const UserData &user,
                                                      const ControlBoardModelData &model)
{
    return ControlBoardEntryDbDTO({.id = entry.id,
                                   .documentId = entry.serverDocumentId,
                                   .name = entry.name,
                                   .address = entry.address,
                                   .createdAt = DbTimes::createdAt(entry),
                                   .updatedAt = DbTimes::updatedAt(entry),
                                   .isDeleted = entry.isDeleted,
                                   .user = UserRelationDbDTO::fromDb(user),
                                   .controlBoardModel = ControlBoardModelRelationDbDTO::fromDb(model),
                                   .configuration = entry.configuration,
                                   .firmwareVersion = entry.firmwareVersion});
}

ControlBoardEntrySimpleDbDTO ControlBoardEntrySimpleDbDTO::fromDb(const ControlBoardEntryData &entry,
                                                                  const UserData &user,
                                                                  const ControlBoardModelData &model)
{
    return ControlBoardEntrySimpleDbDTO({.id = entry.id,
                                         .name = entry.name,
                                         .address = entry.address,
                                         .createdAt = DbTimes::createdAt(entry),
                                         .updatedAt = DbTimes::updatedAt(entry),
                                         .isDeleted = entry.isDeleted,
                                         .user = UserRelationDbDTO::fromDb(user),
                                         .controlBoardModel = ControlBoardModelRelationDbDTO::fromDb(model)});
}
