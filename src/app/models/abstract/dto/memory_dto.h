#pragma once

#include "core/enums/enums.h"
#include "models/abstract/dto/user_dto.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Read interfaces of receiver memories, memory types, remotes and buttons,
// implemented by the database forms and the REST records alike. Lists hand
// out pointers into the implementing form, valid while the form lives.

class MemoryTypeDTO {
public:
    virtual ~MemoryTypeDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual qint64 size() const = 0;
    [[nodiscard]] virtual QString type() const = 0;
};

class RemoteButtonDTO {
public:
    virtual ~RemoteButtonDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual qint64 order() const = 0;
    [[nodiscard]] virtual qint64 channel() const = 0;
    [[nodiscard]] virtual QDateTime createdAt() const = 0;
    [[nodiscard]] virtual QDateTime updatedAt() const = 0;
};

class RemoteDTO {
public:
    virtual ~RemoteDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString name() const = 0;
    [[nodiscard]] virtual QString code() const = 0;
    [[nodiscard]] virtual std::optional<QString> counter() const = 0;
    [[nodiscard]] virtual RemoteType type() const = 0;
    /// None when the form carries no button list (not the same as empty).
    [[nodiscard]] virtual std::optional<std::vector<const RemoteButtonDTO *>> remoteButtons() const = 0;
    [[nodiscard]] virtual QDateTime createdAt() const = 0;
    [[nodiscard]] virtual QDateTime updatedAt() const = 0;
};

class MemorySimpleDTO {
public:
    virtual ~MemorySimpleDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString name() const = 0;
    [[nodiscard]] virtual std::optional<QString> address() const = 0;
    [[nodiscard]] virtual const MemoryTypeDTO &memoryType() const = 0;
};

class MemoryDTO {
public:
    virtual ~MemoryDTO() = default;
    [[nodiscard]] virtual qint64 id() const = 0;
    [[nodiscard]] virtual QString name() const = 0;
    [[nodiscard]] virtual std::optional<QString> address() const = 0;
    [[nodiscard]] virtual const MemoryTypeDTO &memoryType() const = 0;
    [[nodiscard]] virtual const UserDTO &user() const = 0;
    /// None when the memory has no remote list (not the same as empty).
    [[nodiscard]] virtual std::optional<std::vector<const RemoteDTO *>> remotes() const = 0;
    [[nodiscard]] virtual QDateTime createdAt() const = 0;
    [[nodiscard]] virtual QDateTime updatedAt() const = 0;
    [[nodiscard]] virtual bool isDeleted() const = 0;
    [[nodiscard]] virtual bool isBlocked() const = 0;
};
