#pragma once

#include "core/database/tables.h"
#include "core/utils/ordered_json.h"
#include "models/abstract/dto/memory_dto.h"
#include "models/api/dto/user_api_dto.h"
#include "models/common/utc_date_time.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <vector>

class MemoryTypeApiDTO : public MemoryTypeDTO {
public:
    MemoryTypeApiDTO(qint64 id, QString documentId, qint64 size, QString type, UtcDateTime createdAt,
                     UtcDateTime updatedAt)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_size(size)
        , m_type(std::move(type))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
    {
    }
    static MemoryTypeApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] MemoryTypeCompanion toDb() const;
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] qint64 size() const override { return m_size; }
    [[nodiscard]] QString type() const override { return m_type; }
    [[nodiscard]] const UtcDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAt() const { return m_updatedAt; }

private:
    qint64 m_id;
    QString m_documentId;
    qint64 m_size;
    QString m_type;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
};

class RemoteButtonApiDTO : public RemoteButtonDTO {
public:
    RemoteButtonApiDTO(qint64 id, QString documentId, qint64 order, qint64 channel, UtcDateTime createdAt,
                       UtcDateTime updatedAt)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_order(order)
        , m_channel(channel)
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
    {
    }
    static RemoteButtonApiDTO fromJson(const QJsonObject &json);
    /// Remote and memory links are set by the caller.
    [[nodiscard]] RemoteButtonCompanion toDb() const;
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] qint64 order() const override { return m_order; }
    [[nodiscard]] qint64 channel() const override { return m_channel; }
    [[nodiscard]] QDateTime createdAt() const override { return m_createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_updatedAt.value; }

private:
    qint64 m_id;
    QString m_documentId;
    qint64 m_order;
    qint64 m_channel;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
};

class RemoteApiDTO : public RemoteDTO {
public:
    RemoteApiDTO(qint64 id, QString documentId, QString name, QString code, std::optional<QString> counter,
                 RemoteType type, std::optional<std::vector<RemoteButtonApiDTO>> remoteButtons, UtcDateTime createdAt,
                 UtcDateTime updatedAt)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_name(std::move(name))
        , m_code(std::move(code))
        , m_counter(std::move(counter))
        , m_type(type)
        , m_remoteButtons(std::move(remoteButtons))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
    {
    }
    static RemoteApiDTO fromJson(const QJsonObject &json);
    /// The counter is present even when null; buttons are stored by themselves.
    [[nodiscard]] RemoteCompanion toDb() const;
    /// The answer of the virtual-remote creation: a top-level array of remotes.
    static std::vector<RemoteApiDTO> listFromJson(const QJsonArray &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] QString name() const override { return m_name; }
    [[nodiscard]] QString code() const override { return m_code; }
    [[nodiscard]] std::optional<QString> counter() const override { return m_counter; }
    [[nodiscard]] RemoteType type() const override { return m_type; }
    [[nodiscard]] std::optional<std::vector<const RemoteButtonDTO *>> remoteButtons() const override;
    [[nodiscard]] const std::optional<std::vector<RemoteButtonApiDTO>> &remoteButtonRecords() const
    {
        return m_remoteButtons;
    }
    [[nodiscard]] QDateTime createdAt() const override { return m_createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_updatedAt.value; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_name;
    QString m_code;
    std::optional<QString> m_counter;
    RemoteType m_type;
    std::optional<std::vector<RemoteButtonApiDTO>> m_remoteButtons;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
};

/// A receiver memory as the backend holds it.
class MemoryApiDTO : public MemoryDTO {
public:
    MemoryApiDTO(qint64 id, QString documentId, QString name, std::optional<QString> address,
                 MemoryTypeApiDTO memoryType, UserApiDTO user, std::optional<std::vector<RemoteApiDTO>> remotes,
                 UtcDateTime createdAt, UtcDateTime updatedAt, bool isDeleted, bool isBlocked)
        : m_id(id)
        , m_documentId(std::move(documentId))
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
    static MemoryApiDTO fromJson(const QJsonObject &json);
    /// The address only when the record has one; not the deletion flag. Type
    /// and user links are set by the caller, remotes linked by it.
    [[nodiscard]] MemoryCompanion toDb() const;
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] QString name() const override { return m_name; }
    [[nodiscard]] std::optional<QString> address() const override { return m_address; }
    [[nodiscard]] const MemoryTypeApiDTO &memoryType() const override { return m_memoryType; }
    [[nodiscard]] const UserApiDTO &user() const override { return m_user; }
    [[nodiscard]] std::optional<std::vector<const RemoteDTO *>> remotes() const override;
    [[nodiscard]] const std::optional<std::vector<RemoteApiDTO>> &remoteRecords() const { return m_remotes; }
    [[nodiscard]] QDateTime createdAt() const override { return m_createdAt.value; }
    [[nodiscard]] QDateTime updatedAt() const override { return m_updatedAt.value; }
    [[nodiscard]] bool isDeleted() const override { return m_isDeleted; }
    [[nodiscard]] bool isBlocked() const override { return m_isBlocked; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_name;
    std::optional<QString> m_address;
    MemoryTypeApiDTO m_memoryType;
    UserApiDTO m_user;
    std::optional<std::vector<RemoteApiDTO>> m_remotes;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
    bool m_isDeleted;
    bool m_isBlocked;
};

/// Item of the memory list ("isBlocked" comes before "memoryType" here).
class MemorySimpleApiDTO : public MemorySimpleDTO {
public:
    MemorySimpleApiDTO(qint64 id, QString documentId, QString name, std::optional<QString> address, bool isBlocked,
                       MemoryTypeApiDTO memoryType, UtcDateTime createdAt, UtcDateTime updatedAt)
        : m_id(id)
        , m_documentId(std::move(documentId))
        , m_name(std::move(name))
        , m_address(std::move(address))
        , m_isBlocked(isBlocked)
        , m_memoryType(std::move(memoryType))
        , m_createdAt(std::move(createdAt))
        , m_updatedAt(std::move(updatedAt))
    {
    }
    static MemorySimpleApiDTO fromJson(const QJsonObject &json);
    [[nodiscard]] OrderedJsonObject toJson() const;

    [[nodiscard]] qint64 id() const override { return m_id; }
    [[nodiscard]] const QString &documentId() const { return m_documentId; }
    [[nodiscard]] QString name() const override { return m_name; }
    [[nodiscard]] std::optional<QString> address() const override { return m_address; }
    [[nodiscard]] bool isBlocked() const { return m_isBlocked; }
    [[nodiscard]] const MemoryTypeApiDTO &memoryType() const override { return m_memoryType; }
    [[nodiscard]] const UtcDateTime &createdAt() const { return m_createdAt; }
    [[nodiscard]] const UtcDateTime &updatedAt() const { return m_updatedAt; }

private:
    qint64 m_id;
    QString m_documentId;
    QString m_name;
    std::optional<QString> m_address;
    bool m_isBlocked;
    MemoryTypeApiDTO m_memoryType;
    UtcDateTime m_createdAt;
    UtcDateTime m_updatedAt;
};
