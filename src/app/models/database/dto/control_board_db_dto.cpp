// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/database/dto/control_board_db_dto.h"

#include <stdexcept>

// Maps a stored entry to its upload bodies. The create names the board model by external code; the
// update addresses the entry by document id and leaves out model, configuration and firmware
// version.
CreateControlBoardEntryApiRequest ControlBoardEntryDbDTO::toApiCreateRequest() const
{
    return {m_f.name, m_f.address, m_f.controlBoardModel.externalCode(), std::nullopt, m_f.configuration,
            m_f.firmwareVersion};
}

UpdateControlBoardEntryApiRequest ControlBoardEntryDbDTO::toApiUpdateRequest() const
{
    // Checked before the optional is dereferenced below.
    if (!m_f.documentId)
        throw std::runtime_error("Control board entry documentId is required for API update request");
    return {*m_f.documentId, m_f.name, m_f.address, m_f.isDeleted};
}
