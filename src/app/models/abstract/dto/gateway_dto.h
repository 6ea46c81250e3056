#pragma once

#include "models/abstract/dto/control_board_dto.h"

#include <QDateTime>
#include <QString>

// A cloud gateway as listed (simple) and as nested in an entry (relation);
// both carry the same six fields.

class GatewayRelationDTO {
public:
    virtual ~GatewayRelationDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString documentId() const = 0;
    /// The gateway's own identifier.
    [[nodiscard]] virtual QString gatewayId() const = 0;
    [[nodiscard]] virtual const ControlBoardModelRelationDTO &controlBoardModel() const = 0;
    [[nodiscard]] virtual QDateTime createdAt() const = 0;
    [[nodiscard]] virtual QDateTime updatedAt() const = 0;
};

class GatewaySimpleDTO : public GatewayRelationDTO {
};
