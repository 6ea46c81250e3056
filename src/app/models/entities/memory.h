#pragma once

#include "models/abstract/dto/memory_dto.h"
#include "models/database/requests/memory_db_requests.h"
#include "models/entities/remote.h"
#include "models/entities/user.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/// A kind of receiver memory.
class MemoryType {
public:
    MemoryType(qint64 id, qint64 size, QString type)
        : m_id(id)
        , m_size(size)
        , m_type(std::move(type))
    {
    }
    static MemoryType fromDTO(const MemoryTypeDTO &dto);

    [[nodiscard]] qint64 id() const { return m_id; }
    /// How many remotes the memory holds.
    [[nodiscard]] qint64 size() const { return m_size; }
    /// The type's code; shown as "models.memory_type.type." + code.
    [[nodiscard]] const QString &type() const { return m_type; }

private:
    qint64 m_id;
    qint64 m_size;
    QString m_type;
};

/// A saved receiver memory with its remotes.
class Memory {
public:
    struct Changes {
        std::optional<std::optional<qint64>> id;
        std::optional<QString> name;
        std::optional<std::optional<QString>> address;
        std::optional<MemoryType> memoryType;
        std::optional<User> user;
        std::optional<std::optional<QList<Remote>>> remotes;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
        std::optional<bool> isDeleted;
        std::optional<bool> isBlocked;
    };

    Memory(std::optional<qint64> id, QString name, std::optional<QString> address, MemoryType memoryType, User user,
           std::optional<QList<Remote>> remotes, QDateTime createdAt, QDateTime updatedAt, bool isDeleted,
           bool isBlocked)
        : m_id(id)
        , m_name(std::move(name))
        , m_address(std::move(address))
        , m_memoryType(std::move(memoryType))
        , m_user(std::move(user))
        , m_remotes(std::move(remotes))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
        , m_isDeleted(isDeleted)
        , m_isBlocked(isBlocked)
    {
    }
    static Memory fromDTO(const MemoryDTO &dto);

    [[nodiscard]] Memory copyWith(const Changes &changes) const;
    [[nodiscard]] CreateMemoryDbRequest toCreateDbRequest() const;
    /// Throws std::runtime_error when the memory has no id.
    [[nodiscard]] UpdateMemoryDbRequest toUpdateDbRequest() const;

    [[nodiscard]] const std::optional<qint64> &id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const std::optional<QString> &address() const { return m_address; }
    [[nodiscard]] const MemoryType &memoryType() const { return m_memoryType; }
    [[nodiscard]] const User &user() const { return m_user; }
    /// None when the memory has no remote (not an empty list).
    [[nodiscard]] const std::optional<QList<Remote>> &remotes() const { return m_remotes; }
    [[nodiscard]] const QDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const QDateTime &updatedAt() const { return m_updatedAt; }
    [[nodiscard]] bool isDeleted() const { return m_isDeleted; }
    /// The receiver memory's lock is set.
    [[nodiscard]] bool isBlocked() const { return m_isBlocked; }

private:
    std::optional<qint64> m_id;
    QString m_name;
    std::optional<QString> m_address;
    MemoryType m_memoryType;
    User m_user;
    std::optional<QList<Remote>> m_remotes;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
    bool m_isDeleted;
    bool m_isBlocked;
};

/// A memory in lists.
class MemorySimple {
public:
    MemorySimple(qint64 id, QString name, std::optional<QString> address, MemoryType memoryType)
        : m_id(id)
        , m_name(std::move(name))
        , m_address(std::move(address))
        , m_memoryType(std::move(memoryType))
    {
    }
    static MemorySimple fromDTO(const MemorySimpleDTO &dto);

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const std::optional<QString> &address() const { return m_address; }
    [[nodiscard]] const MemoryType &memoryType() const { return m_memoryType; }

private:
    qint64 m_id;
    QString m_name;
    std::optional<QString> m_address;
    MemoryType m_memoryType;
};
