// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "models/entities/control_board_entry.h"

#include <stdexcept>

// Turns an entry into local write requests: the create carries no id and reduces the board model
// to its external code, while the update picks its row by id.
CreateControlBoardEntryDbRequest ControlBoardEntry::toCreateDbRequest() const
{
    return {m_f.name, m_f.address, m_f.controlBoardModel.externalCode(), m_f.configuration, m_f.firmwareVersion};
}

UpdateControlBoardEntryDbRequest ControlBoardEntry::toUpdateDbRequest() const
{
    // An entry not yet stored has no row to update.
    if (!m_f.id)
        throw std::invalid_argument("ControlBoardEntry id cannot be null for update.");
    return {*m_f.id, m_f.name, m_f.address};
}
