#pragma once

#include "core/enums/enums.h"

#include <QDateTime>
#include <QString>

class UserDTO {
public:
    virtual ~UserDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString firstname() const = 0;
    [[nodiscard]] virtual QString lastname() const = 0;
    [[nodiscard]] virtual QString email() const = 0;
    [[nodiscard]] virtual QDateTime createdAt() const = 0;
    [[nodiscard]] virtual QDateTime updatedAt() const = 0;
    [[nodiscard]] virtual Role role() const = 0;
    [[nodiscard]] virtual bool hasCloud() const = 0;
};

/// The owner as seen from a saved entry.
class UserRelationDTO {
public:
    virtual ~UserRelationDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString firstname() const = 0;
    [[nodiscard]] virtual QString lastname() const = 0;
    [[nodiscard]] virtual QString email() const = 0;
    [[nodiscard]] virtual Role role() const = 0;
    [[nodiscard]] virtual QDateTime createdAt() const = 0;
    [[nodiscard]] virtual QDateTime updatedAt() const = 0;
};
