// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "models/common/field_record.h"
#include "models/entities/control_board_model.h"

#include <QString>

/// A cloud gateway in the discovery list.
class GatewaySimple {
public:
    GatewaySimple(QString id, ControlBoardModelRelation controlBoardModel)
        : m_id(std::move(id))
        , m_controlBoardModel(std::move(controlBoardModel))
    {
    }
    /// Built from the REST list record: `id` is its gatewayId.
    template <typename Form>
    static GatewaySimple fromDTO(const RecordAccessors<Form> &dto)
    {
        return {dto.gatewayId(), ControlBoardModelRelation::fromDTO(dto.controlBoardModel())};
    }

    /// The gateway's own identifier (the device id of relayed commands); not a
    /// local or server id.
    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const ControlBoardModelRelation &controlBoardModel() const { return m_controlBoardModel; }

private:
    QString m_id;
    ControlBoardModelRelation m_controlBoardModel;
};
